#pragma once
#include "app/samples/SampleStage.h"

// The builders behind BuildSample, one per sample; each builds its scene and queues its input.
namespace Lodgecraft::App::Samples {

SampleCheck BuildPatrolSample(SampleStage& stage);
SampleCheck BuildThirdPersonSample(SampleStage& stage);
SampleCheck BuildTabsSample(SampleStage& stage);
SampleCheck BuildListSample(SampleStage& stage);
SampleCheck BuildBezierSample(SampleStage& stage);

}  // namespace Lodgecraft::App::Samples
