// The six catalogue pairs (bottle, concentration) of the bottle display:
// which labels show pair k.
#pragma once

#include "ui/control.h"

namespace dp::app {
class QXADWb;
}

namespace dp::recipe {

inline constexpr int kCataloguePairs = 6;

// Label4(13..16), (51), (52): bottle numbers of pairs 1..6.
ui::Control& PairBottleLabel(app::QXADWb& w, int k);
// Label4(19..22), (53), (54): their concentrations.
ui::Control& PairConcentrationLabel(app::QXADWb& w, int k);

}  // namespace dp::recipe
