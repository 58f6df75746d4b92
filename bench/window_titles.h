#pragma once

#include "varnick_version.h"

// The titles the harnesses wait for: Varnick's three windows, its largest module page and the chooser of a gun to
// open, and the baseline program's counterparts of the first four.
namespace varnick::bench {

inline constexpr const char* kVarnickMenuTitle = "Varnick V" VARNICK_VERSION_SHORT;
inline constexpr const char* kVarnickGunMakerTitle = "Varnick - 枪械制作";
inline constexpr const char* kVarnickThrowableMakerTitle = "Varnick - 投掷型武器制作";
inline constexpr const char* kVarnickLargestPageTitle = "Varnick - 枪械制作 - 爆炸";
inline constexpr const char* kVarnickChooserTitle = "Varnick - 打开已有的枪";

inline constexpr const char* kBaselineMenuTitle = "Baseline - main menu";
inline constexpr const char* kBaselineGunMakerTitle = "Baseline - gun maker";
inline constexpr const char* kBaselineThrowableMakerTitle = "Baseline - throwable maker";
inline constexpr const char* kBaselineLargestPageTitle = "Baseline - explosions page";

}  // namespace varnick::bench
