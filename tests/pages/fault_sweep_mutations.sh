#!/usr/bin/env bash
# Re-runs the one-line mutations that the fault sweep's rows were shown to catch: each
# mutation is applied to the tree, the sweep is rebuilt and run whole; the script says
# CAUGHT when at least one of the rows named for the mutation fails and MISSED when they
# all pass, lists every row that failed, and puts the file back before the next one
# (also when stopped).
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
# (\n in a replacement is a line break)
mutations=$(cat <<'TABLE'
1|src/editors/qedidinputwidget.cpp|1|g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);|(void)0;|writeTaken:hdmi: default EDID button
2|src/editors/qedidinputwidget.cpp|2|g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);|(void)0;|writeTaken:hdmi: EDID import
3|src/editors/qedidinputwidget.cpp|3|g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);|(void)0;|writeTaken:hdmi: detailed timing editor
4|src/editors/qedidinputwidget.cpp|1|if (!bWritten)|if (false)|writeFails:hdmi: detailed timing editor
5|src/editors/qcustomresolutionswidget.cpp|1|g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);|(void)0;|writeTaken:timing: custom resolution Add
6|src/editors/qcustomresolutionswidget.cpp|2|g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);|(void)0;|writeTaken:timing: custom resolution Modify
7|src/editors/qcustomresolutionswidget.cpp|3|g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);|(void)0;|writeTaken:timing: custom resolution Delete
8|src/editors/qcustomtimingwidget.cpp|1|g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);|(void)0;|writeTaken:timing: custom timing Delete
9|src/pages/wtabpagehdmi.cpp|1|g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);|(void)0;|writeTaken:hdmi: auto EDID box;writeTaken:hdmi: keep last box
10|src/pages/wtabpagetiming.cpp|2|g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);|(void)0;|writeTaken:timing: phase spin box
11|src/pages/wtabpagetiming.cpp|1|g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);|(void)0;|writeTaken:timing: auto sampling phase box;writeTaken:timing: auto horizontal alignment box
12|src/pages/wtabpagetiming.cpp|3|g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);|(void)0;|writeTaken:timing: auto phase adjust button
13|src/editors/qadjusttimingwidget.cpp|1|g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);|(void)0;|writeTaken:timing: save as custom timing
14|src/editors/qadjusttimingwidget.cpp|2|Reload(false);|(void)0;|writeFails:timing: H active slider;writeFails:timing: clamp slider
15|src/editors/qadjusttimingwidget.cpp|3|Reload(false);|(void)0;|writeFails:timing: aspect x;writeFails:timing: aspect y
16|src/editors/qadjusttimingwidget.cpp|1|if (!ReadStatusForAdjustment(*pDevice, status))|if (!ReadStatusForAdjustment(*pDevice, status) && false)|readFails:timing: H active slider;readFails:timing: V offset slider
17|src/editors/qadjusttimingwidget.cpp|2|if (!ReadStatusForAdjustment(*pDevice, status))|if (!ReadStatusForAdjustment(*pDevice, status) && false)|readFails:timing: aspect x
18|src/editors/qadjusttimingwidget.cpp|1|(void)pDevice->WriteReport(KTCAP_HID_TIMING_ADJUST, TimingAdjust());|g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate), (void)pDevice->WriteReport(KTCAP_HID_TIMING_ADJUST, TimingAdjust());|writeTaken:timing: adjustment Reset
19|src/editors/qadjusttimingwidget.cpp|2|(void)pDevice->WriteReport(KTCAP_HID_TIMING_SELECT, select);|g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate), (void)pDevice->WriteReport(KTCAP_HID_TIMING_SELECT, select);|writeTaken:timing: preferred timing menu
20|src/editors/coptionchooser.cpp|1|g_presenter.NotifySettingChanged(true, ChangeLevel::Reconnect);|(void)0;|writeTaken:advanced: frame rate moved in;writeTaken:advanced: image size moved out
21|src/editors/coptionchooser.cpp|2|g_presenter.NotifySettingChanged(true, ChangeLevel::Reconnect);|(void)0;|writeTaken:advanced: frame rate default;writeTaken:advanced: image size default
22|src/editors/qcolorspacewidget.cpp|1|g_presenter.NotifySettingChanged(true, ChangeLevel::Reconnect);|(void)0;|writeTaken:advanced: colour format moved out;writeTaken:advanced: colour format moved up
23|src/editors/qaudiocontrolwidget.cpp|1|g_presenter.NotifySettingChanged(true, ChangeLevel::Reconnect);|(void)0;|writeTaken:advanced: audio endpoint box
24|src/pages/wtabpageadvanced.cpp|3|g_presenter.NotifySettingChanged(true, ChangeLevel::Reinstall);|(void)0;|writeTaken:advanced: picture through Browse
25|src/pages/wtabpageadvanced.cpp|1|g_presenter.NotifySettingChanged(true, ChangeLevel::Reconnect);|g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);|writeTaken:advanced: status image list
26|src/pages/wtabpageadvanced.cpp|1|g_presenter.NotifySettingChanged(true, ChangeLevel::Reinstall);|g_presenter.NotifySettingChanged(true, ChangeLevel::Reconnect);|writeTaken:advanced: device name list;writeTaken:advanced: custom name edit
27|src/pages/wtabpageinput.cpp|2|g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);|(void)0;|writeTaken:input: audio source list;writeTaken:input: video source list
28|src/pages/wtabpagevolume.cpp|1|    pSlider->SetValueText(QString::number(dDb, 'f', 2));|    pSlider->SetValueText(QString::number(dDb, 'f', 2)); g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);|writeTaken:volume: slider
29|src/pages/wvideoinputpanel.cpp|1|g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);|(void)0;|writeTaken:video: input aspect box
30|src/core/framegatedevice.h|1|if (!ReadReport(u8Flag, layout))|if (!ReadReport(u8Flag, layout) && false)|readFails:advanced: image size moved in;readFails:advanced: frame rate moved in;readFails:advanced: colour format moved in;readFails:timing: custom resolution Add
31|src/pages/wtabpagetiming.cpp|1|status) && status.IsAnalogTiming();|status) or true;|readFails:timing: phase spin box
32|src/pages/wvideoinputpanel.cpp|3|g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);|(void)0;|writeTaken:video: input aspect x;writeTaken:video: input aspect y
33|src/pages/wvideocapturepanel.cpp|5|g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);|(void)0;|writeTaken:video: capture aspect x;writeTaken:video: capture aspect y
34|src/pages/wvideoinputpanel.cpp|4|g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);|(void)0;|writeTaken:video: input colour list
35|src/pages/wtabpageinput.cpp|1|g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);|(void)0;|writeTaken:input: auto scan box;writeTaken:input: link box
36|src/pages/wtabpageadvanced.cpp|2|g_presenter.NotifySettingChanged(true, ChangeLevel::Reinstall);|(void)0;|writeTaken:advanced: custom name edit
37|src/pages/wtabpageadvanced.cpp|2|g_presenter.NotifySettingChanged(true, ChangeLevel::Reconnect);|(void)0;|writeTaken:advanced: USB speed list
38|src/pages/wvideocapturepanel.cpp|1|return WriteFailed("the capture aspect ratio");|return;|writeFails:video: capture aspect box
39|src/pages/wvideoinputpanel.cpp|1|        WriteFailed("the input aspect ratio");|        (void)0;|writeFails:video: input aspect x;writeFails:video: input aspect y
40|src/pages/wvideocapturepanel.cpp|1|        WriteFailed("the capture aspect ratio");|        (void)0;|writeFails:video: capture aspect x;writeFails:video: capture aspect y
41|src/pages/wvideoinputpanel.cpp|1|return WriteFailed("the input colour format");|return;|writeFails:video: input colour list
42|src/pages/wvideocapturepanel.cpp|1|return WriteFailed("the capture processing");|return;|writeFails:video: capture colour list;writeFails:video: deinterlace list
43|src/pages/wtabpageinput.cpp|1|    if (!bWritten)|    if (false)|writeFails:input: auto scan box;writeFails:input: link box
44|src/pages/wtabpageadvanced.cpp|3|UpdateUI_DeviceName();|(void)0;|writeFails:advanced: device name list
45|src/pages/wtabpageadvanced.cpp|5|UpdateUI_DeviceName();|(void)0;|writeFails:advanced: custom name edit
46|src/pages/wtabpageadvanced.cpp|2|UpdateUI_StatusImage();|(void)0;|writeFails:advanced: status image list
47|src/pages/wtabpageadvanced.cpp|2|SelectUsbSpeedFromDevice();|(void)0;|writeFails:advanced: USB speed list
48|src/pages/wtabpagetiming.cpp|3|InitPage();|(void)0;|writeFails:timing: auto sampling phase box;writeFails:timing: auto horizontal alignment box
49|src/pages/wtabpagetiming.cpp|4|InitPage();|(void)0;|writeFails:timing: phase spin box
50|src/pages/wtabpagetiming.cpp|5|InitPage();|g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);|writeFails:timing: auto phase adjust button
51|src/pages/wtabpagevolume.cpp|2|UpdateNode(nNode, false);|(void)0;|writeFails:volume: slider
52|src/pages/wtabpagevolume.cpp|1|if (!ReadNodeForChange(*pDevice, nNode, record))|if (!ReadNodeForChange(*pDevice, nNode, record) && false)|readFails:volume: slider
53|src/editors/coptionchooser.cpp|1|    if (bChanged)|    if (true)|writeFails:advanced: frame rate moved in;writeFails:advanced: frame rate moved out;writeFails:advanced: image size moved in;writeFails:advanced: image size moved out
54|src/editors/coptionchooser.cpp|1|if (nEntry >= 0 && m_hooks.setDefault(m_options[nEntry].value))|if (nEntry >= 0 && (m_hooks.setDefault(m_options[nEntry].value), true))|writeFails:advanced: frame rate default;writeFails:advanced: image size default
55|src/editors/qcolorspacewidget.cpp|1|    if (bChanged)|    if (true)|writeFails:advanced: colour format moved in;writeFails:advanced: colour format moved out;writeFails:advanced: colour format moved up;writeFails:advanced: colour format moved down
56|src/editors/qaudiocontrolwidget.cpp|1|    if (bChanged)|    if (true)|writeFails:advanced: audio endpoint box
57|src/pages/wtabpagehdmi.cpp|1|        InitPage();|        (void)0;|writeFails:hdmi: auto EDID box;writeFails:hdmi: keep last box;writeFails:hdmi: add audio box;writeFails:hdmi: limited pixel clock box
58|src/editors/qedidinputwidget.cpp|1|    if (!bTaken)|    if (false)|writeFails:hdmi: EDID import
59|src/editors/qedidinputwidget.cpp|1|    if (bWritten)|    if (true)|writeFails:hdmi: default EDID button
60|src/pages/wtabpageadvanced.cpp|1|    if (!bSent)|    if (false)|writeFails:advanced: picture through Browse;halfSucceedingPictureUpload
61|src/pages/wtabpageinput.cpp|2|        UpdateInputSourceState();|        g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);|writeFails:input: video source list;writeFails:input: audio source list
62|src/editors/qcustomresolutionswidget.cpp|1|        if (bAdded)|        if (true)|writeFails:timing: custom resolution Add
63|src/editors/qcustomresolutionswidget.cpp|1|        if (bModified)|        if (true)|writeFails:timing: custom resolution Modify
64|src/editors/qcustomresolutionswidget.cpp|1|        if (bDeleted)|        if (true)|writeFails:timing: custom resolution Delete
65|src/editors/qcustomtimingwidget.cpp|1|    if (bDeleted)|    if (true)|writeFails:timing: custom timing Delete
66|src/editors/qadjusttimingwidget.cpp|1|    if (!pDevice->WriteReport(KTCAP_HID_TIMING_ADJUST, adjust))|    if (g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate), !pDevice->WriteReport(KTCAP_HID_TIMING_ADJUST, adjust))|writeTaken:timing: H active slider;writeTaken:timing: clamp slider
67|src/editors/qadjusttimingwidget.cpp|2|    if (!pDevice->WriteReport(KTCAP_HID_TIMING_ADJUST, adjust))|    if (g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate), !pDevice->WriteReport(KTCAP_HID_TIMING_ADJUST, adjust))|writeTaken:timing: aspect x;writeTaken:timing: aspect y
68|src/pages/wtabpagevolume.cpp|2|if (!ReadNodeForChange(*pDevice, nNode, record))|if (!ReadNodeForChange(*pDevice, nNode, record) && false)|readFails:volume: mute button
69|src/editors/qresolutiondialog.cpp|1|        return true;|        return false;|readFails:timing: custom resolution Add;readFails:timing: custom resolution Modify
71|src/editors/qadjusttimingwidget.cpp|1|        SaveAsCustomTiming(CustomTimingRecord::FromStatus(status.analog));|        g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);|writeFails:timing: save as custom timing
72|src/pages/wvideoinputpanel.cpp|1|return WriteFailed("the input quantization");|return;|writeFails:video: input quantization list
73|src/pages/wtabpagevolume.cpp|4|UpdateNode(nNode, false);|g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);|writeFails:volume: mute button
74|src/pages/wtabpageadvanced.cpp|1|    if (!pDevice->GetDeviceNameMode(&nOldMode, &strName))|    if (!pDevice->GetDeviceNameMode(&nOldMode, &strName) && false)|readFails:advanced: device name list
75|src/pages/wtabpagevolume.cpp|1|                (bMute ? "muting" : "unmuting") << " node " << nNode << " failed");|                (bMute ? "muting" : "unmuting") << " node " << nNode << " failed");\n    }\n    else\n    {\n        g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);|writeTaken:volume: mute button
201|src/pages/wvideoinputpanel.cpp|2|g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);|(void)0;|writeTaken:video: input colour box;writeTaken:video: input quantization box
202|src/pages/wvideoinputpanel.cpp|5|g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);|(void)0;|writeTaken:video: input quantization list
203|src/pages/wvideocapturepanel.cpp|1|g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);|(void)0;|writeTaken:video: capture aspect box
204|src/pages/wvideocapturepanel.cpp|2|g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);|(void)0;|writeTaken:video: crop box
205|src/pages/wvideocapturepanel.cpp|3|g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);|(void)0;|writeTaken:video: capture colour box;writeTaken:video: capture quantization box;writeTaken:video: capture saturation box
206|src/pages/wvideocapturepanel.cpp|4|g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);|(void)0;|writeTaken:video: flip box;writeTaken:video: mirror box
207|src/pages/wvideocapturepanel.cpp|6|g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);|(void)0;|writeTaken:video: crop left;writeTaken:video: crop top;writeTaken:video: crop right;writeTaken:video: crop bottom
208|src/pages/wvideocapturepanel.cpp|7|g_presenter.NotifySettingChanged(true, ChangeLevel::Immediate);|(void)0;|writeTaken:video: capture colour list;writeTaken:video: deinterlace list;writeTaken:video: aspect conversion list
209|src/pages/wvideocapturepanel.cpp|1|return WriteFailed("the crop rectangle");|return;|writeFails:video: crop box
210|src/pages/wvideocapturepanel.cpp|1|return WriteFailed(pszWhat);|return;|writeFails:video: flip box;writeFails:video: mirror box
211|src/pages/wvideocapturepanel.cpp|1|        WriteFailed("the crop rectangle");|        (void)0;|writeFails:video: crop left;writeFails:video: crop top;writeFails:video: crop right;writeFails:video: crop bottom
212|src/pages/wvideoinputpanel.cpp|1|return WriteFailed(bColour ? "the input colour format" : "the input quantization");|return;|writeFails:video: input colour box;writeFails:video: input quantization box
213|src/pages/wvideocapturepanel.cpp|1|return WriteFailed("a capture colour setting");|return;|writeFails:video: capture colour box;writeFails:video: capture quantization box;writeFails:video: capture saturation box
TABLE
)

while IFS='|' read -r number file nth old new rows; do
  [ -z "$number" ] && continue
  if [ "$only" != "  " ] && [[ "$only" != *" $number "* ]]; then continue; fi
  current=$file
  cp "$root/$file" "$saved"
  if ! python3 - "$root/$file" "$nth" "$old" "$new" <<'PY'; then
import sys
path, nth, old, new = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4].replace("\\n", "\n")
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
    out=$(cd "$build" && QT_QPA_PLATFORM=offscreen "$root/scripts/run-isolated" tests/pages/test_fault_sweep 2>&1)
    failed=$(grep '^FAIL!' <<<"$out" | sed 's/^FAIL!  : TestFaultSweep::\([^)]*)\).*/\1/' | sort -u)
    caught=0
    IFS=';' read -r -a named <<<"$rows"
    for row in "${named[@]}"; do
      function=${row%%:*}
      grep -qxF "$function(${row#*:})" <<<"$failed" && caught=1
    done
    if [ "$caught" -eq 1 ]; then
      echo "$number: CAUGHT $file #$nth; failing rows: $(tr '\n' ';' <<<"$failed")"
    else
      echo "$number: MISSED $file #$nth ($rows); failing rows: $(tr '\n' ';' <<<"$failed")"
    fi
  fi
  cp "$saved" "$root/$file"
  touch "$root/$file"
  current=
done <<<"$mutations"
cmake --build "$build" --parallel "${FG_JOBS:-3}" --target test_fault_sweep >/dev/null 2>&1
