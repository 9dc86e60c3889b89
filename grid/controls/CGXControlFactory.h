// The library's control factory: creates the cell controls by control id and installs what a
// grid and the application need. Controls that are not built yet fall back as the library does
// for an unknown id (see CreateControlById).
#pragma once

#include "grid/core/CGXAbstractControlFactory.h"

#include <functional>
#include <memory>

class CGXStylesMap;

// Control ids of the string table used here.
inline constexpr unsigned GX_IDS_CTRL_STATIC = 52513;
// The cells of the stand-alone controls (grid/extras), named here with the others.
inline constexpr unsigned GX_IDS_CTRL_DATETIME = 52543;       // with the pop-up calendar
inline constexpr unsigned GX_IDS_CTRL_DATETIMENOCAL = 52544;  // without it
inline constexpr unsigned GX_IDS_CTRL_CURRENCY = 52545;
inline constexpr unsigned GX_IDS_CTRL_OLEPREVIEW = 20132;  // in a record-browsing grid only

class CGXControlFactory : public CGXAbstractControlFactory {
public:
    // 52513 makes the static text control; 52512 and every id without a control of its own
    // make the edit control.
    std::unique_ptr<CGXControl> CreateControlById(unsigned controlId, CGXGridCore& grid) override;
    // The cell tips of the controls (shown when the mouse rests over a cell too small for its
    // text); the feature components sit above this library (grid/features).
    void InstallGridComponents(CGXGridCore& grid) override;
    // Number formatting (the other application-wide components sit above this library and are
    // installed by the program).
    void InstallApplicationComponents() override;
    void RegisterWindowClasses() override {}
    // Names the 37 control ids of the library, those of the stand-alone controls' cells too.
    void RegisterControlIds(CGXStylesMap& map) override;
    // Names the user attributes of the controls, each with the style that edits its value.
    void RegisterUserAttributeIds(CGXStylesMap& map) override;

    // Controls built on libraries above this one (the date-time and currency cells of
    // grid/extras) are made through creators those libraries register at start-up; the factory
    // then makes and names them like its own. Registering an id again replaces its creator.
    using Creator = std::function<std::unique_ptr<CGXControl>(CGXGridCore&)>;
    struct ExtraControl {
        Creator create;
        const char* name;
        bool tips;
        std::function<void(CGXStylesMap&)> addUserAttributes;
    };
    static void RegisterExtraControl(unsigned controlId, ExtraControl control);
};

// Starts the grid library with this factory.
void GXInitWithControlFactory();
