#pragma once
// One move of an output list (colour formats, frame rates, image sizes) sent to the device:
// edit(device, &bNothingToDo) makes the move on the list it reads, then read(device, shown)
// reads what the lists show afterwards, whatever became of the move; both on the device's
// request thread. Back on the writer's thread the outcome is taken at the reconnect level
// (a list that needed no change marks nothing and is no failure), show(shown) shows what was
// read and then() follows. Every move is sent: each is made on the list it finds.

#include "core/cdevicewriter.h"
#include "core/changelevel.h"
#include "editors/writeoutcome.h"

#include <functional>
#include <memory>
#include <string>

class FramegateDevice;
class QWidget;

template <typename Shown>
void WriteOutputList(CDeviceWriter& writer, QWidget* pOwner, const char* pszWhat,
                     std::function<bool(FramegateDevice&, bool*)> edit,
                     std::function<bool(FramegateDevice&, Shown&)> read,
                     std::function<void(const Shown&)> show, std::function<void()> then)
{
    struct Result
    {
        bool bChanged = false;
        bool bShown = false;
        Shown shown;
    };
    auto pResult = std::make_shared<Result>();
    writer.Write(
        std::string(),
        [pResult, edit, read](FramegateDevice& device)
        {
            bool bNothingToDo = false;
            pResult->bChanged = edit(device, &bNothingToDo);
            pResult->bShown = read(device, pResult->shown);
            return pResult->bChanged || bNothingToDo;
        },
        [pOwner, pszWhat, pResult, show, then](CDeviceWriter::Outcome outcome)
        {
            if (outcome == CDeviceWriter::Outcome::Dropped)
                return;
            if (outcome != CDeviceWriter::Outcome::Done || pResult->bChanged)
                (void)TakeWriteOutcome(pOwner, outcome, ChangeLevel::Reconnect, pszWhat);
            if (pResult->bShown)
                show(pResult->shown);
            if (then)
                then();
        });
}
