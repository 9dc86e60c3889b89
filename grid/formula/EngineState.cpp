/*
 * Keeps the process-wide engine state: the sheet table, each sheet's options and its message slot,
 * all reached through GXGetEngineState. Sheet n lives at index n-1 of a vector of owning pointers.
 * Destroying a sheet leaves a null slot, and GXCreateSheet fills the first such slot, so surviving
 * sheets keep their numbers and a freed number can be given out again. Every per-sheet call goes
 * through GXGetSheet, so a number that is out of range or destroyed becomes a no-op, 0 or false.
 * Options are int fields of the sheet, set and read through member pointers.
 */
#include "grid/formula/EngineState.h"

#include "grid/formula/Evaluator.h"
#include "grid/formula/NumericHelpers.h"
#include "grid/formula/PatternMatcher.h"
#include "grid/formula/WorksheetFunctions.h"

namespace formula {

GX_ENGINE_STATE::GX_ENGINE_STATE() = default;
GX_ENGINE_STATE::~GX_ENGINE_STATE() = default;

void GX_ENGINE_STATE::SetWorksheetFunctions(std::unique_ptr<CGXWorksheetFunctions> functions) {
    functions_ = std::move(functions);
}

void GX_ENGINE_STATE::UseDefaultWorksheetFunctions() {
    SetWorksheetFunctions(std::make_unique<CGXDefaultWorksheetFunctions>());
}

// Each engine-wide store is cleared in turn; the evaluation state goes last, replaced by a default
// GX_EVAL_STATE, which drops the sheet, frame and function name it pointed at.
void GXResetEngineState() {
    GX_ENGINE_STATE& s = GXGetEngineState();
    s.sheets.clear();
    s.SetError(0, 0, 0);
    s.shifting = 0;
    s.SetWorksheetFunctions(nullptr);
    GXRegexReset();
    GXRandomReset();
    GXTakeNumericError();
    GXGetEvalState() = GX_EVAL_STATE{};
}

int GXCreateSheet() {
    auto& sheets = GXGetEngineState().sheets;
    // A slot emptied by GXDestroySheet is reused first: with sheets 1 and 3 alive and 2 destroyed,
    // the new sheet is number 2.
    for (size_t i = 0; i < sheets.size(); ++i) {
        if (!sheets[i]) {
            sheets[i] = std::make_unique<GXEngineSheet>();
            sheets[i]->number = static_cast<int>(i) + 1;
            return sheets[i]->number;
        }
    }
    sheets.push_back(std::make_unique<GXEngineSheet>());
    // The number is the position after the push, so a fourth element is sheet 4.
    sheets.back()->number = static_cast<int>(sheets.size());
    return sheets.back()->number;
}

GXEngineSheet* GXGetSheet(int sheet) {
    auto& sheets = GXGetEngineState().sheets;
    // Zero, negatives and numbers past the end give null, and so does a destroyed sheet, because
    // its slot holds an empty pointer.
    if (sheet < 1 || static_cast<size_t>(sheet) > sheets.size()) {
        return nullptr;
    }
    return sheets[sheet - 1].get();
}

void GXDestroySheet(int sheet) {
    if (GXGetSheet(sheet) != nullptr) {
        // The slot stays in the vector, empty, so later sheets keep their numbers.
        GXGetEngineState().sheets[sheet - 1].reset();
    }
}

void GXResetSheet(int sheet) {
    GXEngineSheet* s = GXGetSheet(sheet);
    if (s == nullptr) {
        return;
    }
    // Options, the message and the owner survive a reset; the contents go.
    auto fresh = std::make_unique<GXEngineSheet>();
    fresh->manualRecalc = s->manualRecalc;
    fresh->recalcMethod = s->recalcMethod;
    fresh->constraintCheck = s->constraintCheck;
    fresh->iterationCount = s->iterationCount;
    fresh->blanksAreZero = s->blanksAreZero;
    fresh->messageSlotFree = s->messageSlotFree;
    fresh->message = s->message;
    fresh->owner = s->owner;
    fresh->passCounter = s->passCounter;
    fresh->number = sheet;
    // The old sheet and all it held are destroyed here, so s must not be used after this line.
    GXGetEngineState().sheets[sheet - 1] = std::move(fresh);
}

namespace {

// Writes the field only when value lies in 0..max; otherwise it returns 0 and changes nothing, so
// GXSetIterationCount(1, 101) keeps the old count.
int SetOption(int sheet, int GXEngineSheet::*field, int value, int max) {
    GXEngineSheet* s = GXGetSheet(sheet);
    if (s == nullptr || value < 0 || value > max) {
        return 0;
    }
    s->*field = value;
    return 1;
}

// A missing sheet reads as 0, the same as an option set to 0.
int GetOption(int sheet, int GXEngineSheet::*field) {
    GXEngineSheet* s = GXGetSheet(sheet);
    return s ? s->*field : 0;
}

}  // namespace

int GXSetManualRecalc(int sheet, int on) {
    return SetOption(sheet, &GXEngineSheet::manualRecalc, on, 1);
}
int GXSetRecalcMethod(int sheet, int immediately) {
    return SetOption(sheet, &GXEngineSheet::recalcMethod, immediately, 1);
}
int GXSetConstraintCheck(int sheet, int on) {
    return SetOption(sheet, &GXEngineSheet::constraintCheck, on, 1);
}
int GXSetIterationCount(int sheet, int count) {
    return SetOption(sheet, &GXEngineSheet::iterationCount, count, 100);
}
int GXSetBlanksAreZero(int sheet, int on) {
    return SetOption(sheet, &GXEngineSheet::blanksAreZero, on, 1);
}
int GXGetManualRecalc(int sheet) {
    return GetOption(sheet, &GXEngineSheet::manualRecalc);
}
int GXGetRecalcMethod(int sheet) {
    return GetOption(sheet, &GXEngineSheet::recalcMethod);
}
int GXGetConstraintCheck(int sheet) {
    return GetOption(sheet, &GXEngineSheet::constraintCheck);
}
int GXGetIterationCount(int sheet) {
    return GetOption(sheet, &GXEngineSheet::iterationCount);
}
int GXGetBlanksAreZero(int sheet) {
    return GetOption(sheet, &GXEngineSheet::blanksAreZero);
}

void GXPostMessage(GXEngineSheet& sheet, std::string text) {
    // A message already waiting is kept, and any newer one is dropped until GXResetMessage frees
    // the slot.
    if (!sheet.messageSlotFree) {
        return;
    }
    // Longer text is cut to kMessageCapacity bytes.
    if (text.size() > GXEngineSheet::kMessageCapacity) {
        text.resize(GXEngineSheet::kMessageCapacity);
    }
    sheet.message = std::move(text);
    sheet.messageSlotFree = false;
}

// Reading does not free the slot, so the same message comes back until GXResetMessage.
bool GXGetMessage(int sheet, std::string& text) {
    GXEngineSheet* s = GXGetSheet(sheet);
    if (s == nullptr || s->messageSlotFree) {
        return false;
    }
    text = s->message;
    return true;
}

void GXResetMessage(int sheet) {
    if (GXEngineSheet* s = GXGetSheet(sheet)) {
        s->messageSlotFree = true;
    }
}

}  // namespace formula
