#pragma once
// CaptureScreen: the K key saves the frame as "Screenshot<num>.png" at four times the
// screen's size, in the data folder. The next number is kept in the store under
// "Screenshot", so numbering goes on after a restart (1 on a fresh install).
#include "platform/core/Core.h"

namespace hg {

class CaptureScreen : public Behaviour {
public:
    int num = 0;  // the number of the next screenshot

    void OnFirstFrame() override;
    void OnFrame() override;

    static void Describe(TypeInfo<CaptureScreen>& t);
};

}  // namespace hg
