#pragma once

namespace Tarn::Shared {

// A step-wise routine as ToTask sees it: MoveNext runs the routine's next
// step and says whether there was one. Whatever a step asks for (a wait
// instruction, say) is the routine's own business; ToTask advances it once
// per pass of the main loop.
class IRoutineStepper {
public:
    virtual ~IRoutineStepper() = default;
    virtual bool MoveNext() = 0;
};

}  // namespace Tarn::Shared
