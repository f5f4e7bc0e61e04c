#pragma once
// SlotView: a body view that prefers the picture of one sensor slot.

namespace tlw {

class SlotView {
public:
    virtual ~SlotView() = default;
    virtual void set_slot(int slot) = 0;
};

} // namespace tlw
