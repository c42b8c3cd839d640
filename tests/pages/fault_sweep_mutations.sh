#!/usr/bin/env bash
# Re-runs the one-line mutations that the fault sweep's rows were shown to catch: each
# mutation is applied to the tree, the sweep is rebuilt and the rows named for it are
# run; the script says CAUGHT when at least one of them fails and MISSED when all pass,
# and puts the file back before the next one (also when stopped).
#   tests/pages/fault_sweep_mutations.sh [build folder, default build] [mutation number...]
# Not a test of its own (nothing registers it): a tool for whoever changes the sweep or
# the controls it drives. It edits the source tree while it runs; FG_JOBS compiles
# that many at once (default 3).
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/${1:-build}
shift || true
only=" $* "
saved=$(mktemp)
current=
trap '[ -n "$current" ] && cp "$saved" "$root/$current" && touch "$root/$current"; rm -f "$saved"' EXIT

# number | file | which occurrence | text | replacement | sweep rows (function:tag), ';' between
mutations=$(cat <<'TABLE'
1|src/editors/qedidinputwidget.cpp|1|g_presenter.NotifySettingChanged(true, 0);|(void)0;|writeTaken:hdmi: default EDID button
2|src/editors/qedidinputwidget.cpp|2|g_presenter.NotifySettingChanged(true, 0);|(void)0;|writeTaken:hdmi: EDID import
3|src/editors/qedidinputwidget.cpp|3|g_presenter.NotifySettingChanged(true, 0);|(void)0;|writeTaken:hdmi: detailed timing editor
4|src/editors/qedidinputwidget.cpp|1|if (!bWritten)|if (false)|writeFails:hdmi: detailed timing editor
5|src/editors/qcustomresolutionswidget.cpp|1|g_presenter.NotifySettingChanged(true, 0);|(void)0;|writeTaken:timing: custom resolution Add
6|src/editors/qcustomresolutionswidget.cpp|2|g_presenter.NotifySettingChanged(true, 0);|(void)0;|writeTaken:timing: custom resolution Modify
7|src/editors/qcustomresolutionswidget.cpp|3|g_presenter.NotifySettingChanged(true, 0);|(void)0;|writeTaken:timing: custom resolution Delete
8|src/editors/qcustomtimingwidget.cpp|1|g_presenter.NotifySettingChanged(true, 0);|(void)0;|writeTaken:timing: custom timing Delete
9|src/pages/wtabpagehdmi.cpp|1|g_presenter.NotifySettingChanged(true, 0);|(void)0;|writeTaken:hdmi: auto EDID box;writeTaken:hdmi: keep last box
10|src/pages/wtabpagetiming.cpp|2|g_presenter.NotifySettingChanged(true, 0);|(void)0;|writeTaken:timing: phase spin box
11|src/pages/wtabpagetiming.cpp|1|g_presenter.NotifySettingChanged(true, 0);|(void)0;|writeTaken:timing: auto sampling phase box;writeTaken:timing: auto horizontal alignment box
12|src/pages/wtabpagetiming.cpp|3|g_presenter.NotifySettingChanged(true, 0);|(void)0;|writeTaken:timing: auto phase adjust button
13|src/editors/qadjusttimingwidget.cpp|1|g_presenter.NotifySettingChanged(true, 0);|(void)0;|writeTaken:timing: save as custom timing
14|src/editors/qadjusttimingwidget.cpp|2|Reload(false);|(void)0;|writeFails:timing: H active slider;writeFails:timing: clamp slider
15|src/editors/qadjusttimingwidget.cpp|3|Reload(false);|(void)0;|writeFails:timing: aspect x;writeFails:timing: aspect y
16|src/editors/qadjusttimingwidget.cpp|1|if (!ReadStatusForAdjustment(*pDevice, status))|if (!ReadStatusForAdjustment(*pDevice, status) && false)|readFails:timing: H active slider;readFails:timing: V offset slider
17|src/editors/qadjusttimingwidget.cpp|2|if (!ReadStatusForAdjustment(*pDevice, status))|if (!ReadStatusForAdjustment(*pDevice, status) && false)|readFails:timing: aspect x
18|src/editors/qadjusttimingwidget.cpp|1|if (pDevice && !pDevice->WriteReport(KTCAP_HID_TIMING_ADJUST, TimingAdjust()))|if (pDevice && (g_presenter.NotifySettingChanged(true, 0), true) && !pDevice->WriteReport(KTCAP_HID_TIMING_ADJUST, TimingAdjust()))|writeTaken:timing: adjustment Reset
19|src/editors/qadjusttimingwidget.cpp|2|if (!pDevice->WriteReport(KTCAP_HID_TIMING_SELECT, select))|if (g_presenter.NotifySettingChanged(true, 0), !pDevice->WriteReport(KTCAP_HID_TIMING_SELECT, select))|writeTaken:timing: preferred timing menu
20|src/editors/coptionchooser.cpp|1|g_presenter.NotifySettingChanged(true, 1);|(void)0;|writeTaken:advanced: frame rate moved in;writeTaken:advanced: image size moved out
21|src/editors/coptionchooser.cpp|2|g_presenter.NotifySettingChanged(true, 1);|(void)0;|writeTaken:advanced: frame rate default;writeTaken:advanced: image size default
22|src/editors/qcolorspacewidget.cpp|1|g_presenter.NotifySettingChanged(true, 1);|(void)0;|writeTaken:advanced: colour format moved out;writeTaken:advanced: colour format moved up
23|src/editors/qaudiocontrolwidget.cpp|1|g_presenter.NotifySettingChanged(true, 1);|(void)0;|writeTaken:advanced: audio endpoint box
24|src/pages/wtabpageadvanced.cpp|3|g_presenter.NotifySettingChanged(true, 2);|(void)0;|writeTaken:advanced: picture through Browse
25|src/pages/wtabpageadvanced.cpp|1|g_presenter.NotifySettingChanged(true, 1);|g_presenter.NotifySettingChanged(true, 0);|writeTaken:advanced: status image list
26|src/pages/wtabpageadvanced.cpp|1|g_presenter.NotifySettingChanged(true, 2);|g_presenter.NotifySettingChanged(true, 1);|writeTaken:advanced: device name list;writeTaken:advanced: custom name edit
27|src/pages/wtabpageinput.cpp|3|g_presenter.NotifySettingChanged(true, 0);|(void)0;|writeTaken:input: audio source list;writeTaken:input: video source list
28|src/pages/wtabpagevolume.cpp|1|    pSlider->SetValueText(QString::number(dDb, 'f', 2));|    pSlider->SetValueText(QString::number(dDb, 'f', 2)); g_presenter.NotifySettingChanged(true, 0);|writeTaken:volume: slider
29|src/pages/wtabpagevideo.cpp|1|g_presenter.NotifySettingChanged(true, 0);|(void)0;|writeTaken:video: input aspect box;writeTaken:video: input colour box;writeTaken:video: capture aspect box;writeTaken:video: crop left
30|src/core/framegatedevice.h|1|if (!ReadReport(u8Flag, layout))|if (!ReadReport(u8Flag, layout) && false)|readFails:advanced: image size moved in;readFails:advanced: frame rate moved in;readFails:advanced: colour format moved in;readFails:timing: custom resolution Add
31|src/pages/wtabpagetiming.cpp|1|status) && status.IsAnalogTiming();|status) or true;|readFails:timing: phase spin box
TABLE
)

while IFS='|' read -r number file nth old new rows; do
  [ -z "$number" ] && continue
  if [ "$only" != "  " ] && [[ "$only" != *" $number "* ]]; then continue; fi
  current=$file
  cp "$root/$file" "$saved"
  if ! python3 - "$root/$file" "$nth" "$old" "$new" <<'PY'; then
import sys
path, nth, old, new = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
text = open(path, encoding="utf-8").read()
at = -1
for _ in range(nth):
    at = text.find(old, at + 1)
    if at < 0:
        sys.exit(1)
open(path, "w", encoding="utf-8").write(text[:at] + new + text[at + len(old):])
PY
    echo "$number: NOT APPLIED ($file has no occurrence $nth of the text)"
    current=
    continue
  fi
  if ! cmake --build "$build" --parallel "${FG_JOBS:-3}" --target test_fault_sweep >/dev/null 2>&1; then
    echo "$number: BUILD FAILED"
  else
    IFS=';' read -r -a args <<<"$rows"
    out=$(cd "$build" && QT_QPA_PLATFORM=offscreen "$root/scripts/run-isolated" \
      tests/pages/test_fault_sweep "${args[@]}" 2>&1)
    if grep -q '^FAIL!' <<<"$out"; then
      echo "$number: CAUGHT $file #$nth by: $(grep '^FAIL!' <<<"$out" | sed 's/^FAIL!  : TestFaultSweep:://; s/ Compared.*\| .returned.*//' | sort -u | tr '\n' ' ')"
    else
      echo "$number: MISSED $file #$nth ($rows)"
    fi
  fi
  cp "$saved" "$root/$file"
  touch "$root/$file"
  current=
done <<<"$mutations"
cmake --build "$build" --parallel "${FG_JOBS:-3}" --target test_fault_sweep >/dev/null 2>&1
