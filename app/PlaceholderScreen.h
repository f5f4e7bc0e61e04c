#pragma once
// PlaceholderScreen: a plain screen that fills the canvas with its colour and
// a framed panel; it stands in until the real first screen exists.

#include "runtime/Control.h"

namespace tlw {

class PlaceholderScreen : public Control {
public:
    explicit PlaceholderScreen(std::string name);

protected:
    void on_draw(Canvas& canvas) override;
};

} // namespace tlw
