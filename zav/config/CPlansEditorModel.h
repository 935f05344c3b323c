#pragma once
// What the plans editor does, without its window. The editor never touches the configuration while it
// is open: it works on deep copies of the five plan lists of one camera kind, and only Commit (OK)
// replaces the live plans of that kind by copies of the working ones; Discard (Cancel) throws the
// copies away. Whatever is left when the model goes is freed then.
//
// The model keeps what the window shows of it: the chosen plan, the step row shown in the fields
// (the list's selection mark), the field texts, and the "Don't Dither" box. The dialog mirrors these
// into its controls after each operation and copies the control texts into m_Fields before a step
// command. Plans are handed to the window as opaque handles (the chooser rows' item data).
#include "CConfiguration.h"
#include "CString.h"

#include <array>
#include <memory>
#include <vector>

// The "Add/Edit Exposure" fields as texts, with the chooser row beside them.
struct CStepFields {
    CString m_Exposure;
    CString m_IsoOrBin;     // ISO (DSLR) or binning (CCD)
    CString m_Pause;
    CString m_Count;
    CString m_Script;
    bool m_Wait = false;
    // The current row of the quality chooser (DSLR: the row index is the quality id, 0 the header) or
    // of the filter chooser (CCD: 0 the header, 1 "No Change", 2.. filter 0..); -1 for no row.
    int m_ChoiceRow = -1;
};

// One row of the plan chooser: a category header, its "Add New" row, or a working plan.
struct CChooserRow {
    enum Kind { Header, AddNew, Plan };
    Kind m_Kind = Header;
    int m_PlanType = 0;
    CString m_Text;
    void* m_pPlan = nullptr;
};

class CPlansEditorModel {
public:
    // The field a check stopped at.
    enum class Field { None, Exposure, IsoOrBin, Pause, Count, Chooser };
    static constexpr int kStepColumns = 6;
    using RowTexts = std::array<CString, kStepColumns>;

    // kind: KIND_DSLR or KIND_CCD. advancedFlatBias: DSLR flat and bias frames have exposures.
    static std::unique_ptr<CPlansEditorModel> Create(int kind, bool advancedFlatBias);
    virtual ~CPlansEditorModel() = default;
    CPlansEditorModel(const CPlansEditorModel&) = delete;
    CPlansEditorModel& operator=(const CPlansEditorModel&) = delete;

    int Kind() const { return m_Kind; }
    bool IsCcd() const { return m_Kind == KIND_CCD; }

    // Working copies of the five live lists of the kind; the copy of `livePlan` (a live plan of the
    // kind or null) becomes the initial plan.
    virtual void CopyFrom(const CConfiguration& live, const void* livePlan) = 0;
    virtual void* InitialPlan() const = 0;
    // The chooser's rows, the working lists sorted by name first.
    virtual std::vector<CChooserRow> ChooserRows() = 0;

    // Plans. Each leaves the chosen plan's first step shown, or no row for a plan without steps.
    virtual void ChoosePlan(void* plan) = 0;
    // A new empty plan of `type` with the category's new-plan name, chosen.
    virtual void NewPlan(int type) = 0;
    virtual void RenameChosen(const CString& name) = 0;
    // A deep copy of the chosen plan named "<name> (Clone)", in the same category, chosen.
    virtual void CloneChosen() = 0;
    // Deletes the chosen plan; no plan is chosen afterwards and the fields are emptied.
    virtual void DeleteChosen() = 0;
    // The box's state into the chosen plan.
    virtual void SetDontDither(bool on) = 0;
    void* Chosen() const { return m_pChosen; }
    virtual CString ChosenName() const = 0;
    virtual int StepCount() const = 0;
    virtual RowTexts StepRow(int row) const = 0;

    // Steps: the fields are checked (and normalised) first; a refusal names the field.
    // "<< Update current": the fields into the shown step, or a new step when no row is shown.
    Field UpdateRow();
    // "<< Add as new": a new step after the shown one (a copy of it taking the fields), renumbered.
    Field AddRow();
    // "Del", "Up", "Down" on the shown row.
    virtual void DeleteRow() = 0;
    virtual void RowUp() = 0;
    virtual void RowDown() = 0;
    // Shows the step of `row` in the fields; -1 shows no row and leaves the fields as they are.
    virtual void ShowRow(int row) = 0;

    // OK: the fields are committed as by "<< Update current" first: the shown row takes them, or, with
    // no row shown, they become a new step of the chosen plan, also when they were left over from a
    // step shown before (a refusal is only beeped at). Then the live plans of the kind are replaced by
    // copies of the working plans and the copies freed. The result is the new live plan of the chosen
    // one, null when none is chosen.
    void* CommitOnOk(CConfiguration& live, Field& refused);
    // Cancel: the working copies are freed; the configuration is untouched.
    virtual void Discard() = 0;

    // True when the exposure field takes a value for the chosen plan type (DSLR flat and bias plans
    // have none unless advanced flat/bias entry is on).
    bool ExposureEnabled() const;
    // Checks the fields in the order exposure, ISO or binning, pause, count, chooser, trimming them
    // and normalising the binning on the way.
    Field Validate(CStepFields& fields) const;
    // "" -> "1x1", "3" -> "3x3", "2x" and "x2" -> "2x2"; "2x3" and "x" stay.
    static CString NormaliseBin(const CString& text);
    // "1/100" -> 0.01, "30" -> 30.
    static double ExposureSeconds(const CString& text);
    // A pause as listed ("2.5", "3") and as shown in its field.
    static CString PauseText(double pause);
    static CString PauseFieldText(double pause);

    // Type of the chosen plan (0 before the first choice).
    int m_PlanType = 0;
    // The step row shown in the fields, -1 for none.
    int m_Row = -1;
    CStepFields m_Fields;
    bool m_DontDitherEnabled = false;
    bool m_DontDitherChecked = false;

protected:
    CPlansEditorModel(int kind, bool advancedFlatBias) : m_Kind(kind), m_AdvancedFlatBias(advancedFlatBias)
    {
        // The filter chooser starts on its first row; the quality chooser on none.
        if (kind == KIND_CCD)
            m_Fields.m_ChoiceRow = 0;
    }

    // Steps of the chosen plan: the fields into the step of `row`, or a new step after it.
    virtual void StoreFields(int row) = 0;
    virtual void InsertStepAfter(int row) = 0;
    virtual void* CommitCopies(CConfiguration& live) = 0;
    // After a plan was chosen, created or cloned: its first step, or no row.
    void ShowFirstRow();

    const int m_Kind;
    const bool m_AdvancedFlatBias;
    void* m_pChosen = nullptr;
};

// The seven labels of the DSLR image-quality table, by id 1 to 7.
extern const char* const kImageQualityLabels[7];
