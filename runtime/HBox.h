#pragma once
// HBox: a BoxContainer that lays its children out left to right.

#include "runtime/BoxContainer.h"

namespace tlw {

class HBox : public BoxContainer {
public:
    explicit HBox(std::string name = "hbox")
        : BoxContainer(std::move(name), true)
    {
    }
};

} // namespace tlw
