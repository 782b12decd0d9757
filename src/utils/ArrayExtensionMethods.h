#pragma once
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Random.h"

// Copy-on-change helpers for arrays: each returns a new array when something changed and a copy of
// the given one otherwise. Refusals are logged. An object of another type than the elements is
// refused, as the messages say; the types are compared as written (a derived object does not match
// an array of its base).
class ArrayExtensionMethods {
public:
    ArrayExtensionMethods() = delete;

    // o first, then the elements of a.
    template <class T, class U>
    static std::vector<T> AddToArray(const std::vector<T>& a, const U& o) {
        if constexpr (!Same<T, U>()) {
            Engine::Log::Error("Type mismatch, object not added. -- (Type) " + TypeName<T>() + " != (Type) " + TypeName<U>());
            return a;
        } else {
            std::vector<T> result;
            result.reserve(a.size() + 1);
            result.push_back(o);
            result.insert(result.end(), a.begin(), a.end());
            return result;
        }
    }

    // o at index (0 .. length; the length appends).
    template <class T, class U>
    static std::vector<T> AddToArrayAtIndex(const std::vector<T>& a, const U& o, int index) {
        if constexpr (!Same<T, U>()) {
            Engine::Log::Error("Type mismatch, object not added. -- (Type) " + TypeName<T>() + " != (Type) " + TypeName<U>());
            return a;
        } else {
            if (index < 0 || static_cast<std::size_t>(index) > a.size()) {
                Engine::Log::Error("Index outside the bounds of array. Object not added.");
                return a;
            }
            std::vector<T> result(a);
            result.insert(result.begin() + index, o);
            return result;
        }
    }

    // Without every element equal to o.
    template <class T, class U>
    static std::vector<T> Remove(const std::vector<T>& a, const U& o) {
        if constexpr (!Same<T, U>()) {
            Engine::Log::Error("Mismatched type passed as parameter for Array.Remove() -- (Type) " + TypeName<T>() +
                               " != (Type) " + TypeName<U>());
            return a;
        } else {
            if (a.empty()) {
                Engine::Log::Error("array length already 0.");
                return a;
            }
            std::vector<T> result;
            result.reserve(a.size());
            for (const T& element : a) {
                if (!(element == o)) result.push_back(element);
            }
            return result;
        }
    }

    template <class T>
    static std::vector<T> RemoveFromArrayAtIndex(const std::vector<T>& a, int index) {
        if (a.empty()) {
            Engine::Log::Error("array has no elements to remove");
            return a;
        }
        if (index < 0 || static_cast<std::size_t>(index) >= a.size()) {
            Engine::Log::Error("Index outside the bounds of the array. Object not removed.");
            return a;
        }
        std::vector<T> result(a);
        result.erase(result.begin() + index);
        return result;
    }

    // A new array of the same elements in random order: each target position, last first, takes a
    // random element of what remains of the source.
    template <class T>
    static std::vector<T> EfficientShuffle(const std::vector<T>& a, Engine::Random& random) {
        std::vector<T> source(a);
        std::vector<T> result(a);
        for (int target = static_cast<int>(a.size()) - 1; target >= 0; --target) {
            const int pick = random.Range(0, static_cast<int>(source.size()));
            result[static_cast<std::size_t>(target)] = source[static_cast<std::size_t>(pick)];
            source = RemoveFromArrayAtIndex(source, pick);
        }
        return result;
    }
    template <class T>
    static std::vector<T> EfficientShuffle(const std::vector<T>& a) {
        return EfficientShuffle(a, RunRandom());
    }

    // In place: 100 to 999 swaps of two uniformly chosen positions (possibly the same). Returns a.
    template <class T>
    static std::vector<T>& Shuffle(std::vector<T>& a, Engine::Random& random) {
        if (a.size() < 2) return a;  // nothing to swap (and no position to pick in an empty array)
        const int swaps = random.Range(100, 1000);
        const int length = static_cast<int>(a.size());
        for (int i = 0; i < swaps; ++i) {
            const int x = random.Range(0, length);
            const int y = random.Range(0, length);
            std::swap(a[static_cast<std::size_t>(x)], a[static_cast<std::size_t>(y)]);
        }
        return a;
    }
    template <class T>
    static std::vector<T>& Shuffle(std::vector<T>& a) {
        return Shuffle(a, RunRandom());
    }

    // The elements of a at every position whose flag in indicesToRemove is false, in order;
    // positions past either list are left out.
    static std::vector<int> RemoveAllSpecifiedIndicesFromArray(const std::vector<int>& a,
                                                               const std::vector<bool>& indicesToRemove);

    // Every position whose element equals o, ascending.
    template <class T, class U>
    static std::vector<int> IndexOf(const std::vector<T>& a, const U& o) {
        std::vector<int> positions;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i] == o) positions.push_back(static_cast<int>(i));
        }
        return positions;
    }

    // Readable name of a type, for the messages.
    template <class T>
    static std::string TypeName() {
        return Demangle(typeid(T).name());
    }

private:
    template <class T, class U>
    static constexpr bool Same() {
        return std::is_same_v<std::remove_cvref_t<T>, std::remove_cvref_t<U>>;
    }
    static std::string Demangle(const char* mangled);
    static Engine::Random& RunRandom();
};
