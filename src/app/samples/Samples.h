#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/samples/SampleStage.h"

namespace Lodgecraft::App::Samples {

// The toolbox samples: small scenes built from the framework's components that the hotel does not
// use ("patrol", "thirdperson", "tabs", "list", "bezier").
std::vector<std::string> SampleNames();

// Builds the named sample into the stage's scene (whose systems the stage has added) and queues
// its scripted input. Returns the sample's own check, or an empty one for an unknown name.
SampleCheck BuildSample(const std::string& name, SampleStage& stage);

// Runs a sample headless for `frames` frames of 1/60 s with its scripted input and the given
// seed. Returns 0 when it ran without an error in the log and its check passed; 1 when it ran
// and failed (the reasons are logged); 2 for an unknown name or a negative frame count.
int RunSampleHeadless(const std::string& name, int frames, std::uint32_t seed);

}  // namespace Lodgecraft::App::Samples
