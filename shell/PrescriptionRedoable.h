#pragma once
// PrescriptionRedoable: a screen that can start the prescribed day again.
// The prescription screen offers it: prescription_redo() clears today's
// executions (locally at once, in the cloud afterwards, queued when that
// fails), resets the cardio day and offers the day's next setting again.
// The toolbar's redo button calls it on the current screen in prescription mode.

namespace tlw {

class PrescriptionRedoable {
public:
    virtual ~PrescriptionRedoable() = default;
    virtual void prescription_redo() = 0;
};

} // namespace tlw
