#pragma once
// VBox: a BoxContainer that lays its children out top to bottom.

#include "runtime/BoxContainer.h"

namespace tlw {

class VBox : public BoxContainer {
public:
    explicit VBox(std::string name = "vbox")
        : BoxContainer(std::move(name), false)
    {
    }
};

} // namespace tlw
