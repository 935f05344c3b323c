#pragma once
// What the DSLR panel's choices turn into, as functions of their inputs: the camera action and the
// caption of each setting drop-down, the rows of the plan list (headings and plans), the cells of the
// plan-step list and the plan's duration line. The view's drop-down handler reads the chosen row from
// the panel, asks here what it means and fires, stores or shows it.
#include "CString.h"

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CConfiguration;
class CPlan;
class CPlanCCD;
class CPlanStep;
class CPlanStepCCD;

class CPlanChoices {
public:
    // A camera setting's drop-down: its action and the caption that starts its row text.
    struct SettingChoice {
        UINT id;
        const char* action;
        const char* caption;
    };
    // The setting choice of a control id, or null when the id is not one.
    static const SettingChoice* FindSettingChoice(UINT id);
    // The value the action is fired with: the row's item data, or for the quality the table code of
    // the row index it holds (the legacy column for legacy bodies). False for a heading's data.
    static bool ActionValue(UINT id, LONG_PTR rowData, bool legacyBody, uint32_t& value);

    struct PlanRow {
        std::string text;
        CPlan* plan;    // null for a heading
    };
    // The plan list of the DSLR: the five lists sorted by name, each after its heading.
    static std::vector<PlanRow> PlanRows(CConfiguration& configuration);
    struct PlanRowCCD {
        std::string text;
        CPlanCCD* plan;  // null for a heading
    };
    // The plan list of the CCD camera: the same headings over the five CCD lists. All ten lists are
    // sorted by name.
    static std::vector<PlanRowCCD> PlanRowsCCD(CConfiguration& configuration);

    // The six cells of a step's row.
    static std::array<CString, 6> StepCells(const CPlanStep& step, int planType, bool advancedFlatBias);
    // The six cells of a CCD step's row: binning for ISO and the filter slot (1-based, "NoCh" for no
    // change) for the quality.
    static std::array<CString, 6> StepCellsCCD(const CPlanStepCCD& step);
    // Computes the plan's totals with the anti-vibration pause and returns the log line.
    static CString DurationLine(CPlan& plan, int antiVibrationSeconds, bool withLightTotal);
    // The same for a CCD plan, which has no anti-vibration pause.
    static CString DurationLine(CPlanCCD& plan);
};
