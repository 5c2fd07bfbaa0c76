#pragma once

namespace core {

// The numbers of one calculation, kept as doubles between steps.
struct WorkingValues {
  double VolumeX = 0;
  double VolumeEdta = 0;
  double SampleMass = 0;
  double ContentPercent = 0;
  double MolarMass = 0;
};

}  // namespace core
