#pragma once
#include <string>

namespace Engine {

// The receiver of the AppsFlyer client's attribution callbacks. Each gets the client's text as it
// came (a JSON object for the data, a reason for the failures).
class IAppsFlyerConversionData {
public:
    virtual ~IAppsFlyerConversionData() = default;
    virtual void onConversionDataSuccess(const std::string& conversionData) = 0;
    virtual void onConversionDataFail(const std::string& error) = 0;
    virtual void onAppOpenAttribution(const std::string& attributionData) = 0;
    virtual void onAppOpenAttributionFailure(const std::string& error) = 0;
};

}  // namespace Engine
