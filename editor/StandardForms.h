#pragma once
// The standard forms of the standards windows that the field view's link and register commands open:
// the standard link window, the standard registration window and the colour-ring window, plus the
// refresh of the standard library window. The standards layer registers a factory at start-up;
// tests register a scripted one. Without a factory no form is shown and no standard is chosen.
// User-interface thread.

#include "vision/Bitmap24.h"

#include <QString>

#include <memory>

class QWidget;
class TFramePanel;

// A modal standard form and the standard id it hands back.
class IStandardForm
{
public:
    virtual ~IStandardForm() = default;
    // True when the form closed with OK.
    virtual bool ShowModal() = 0;
    // The chosen (link) or newly registered (registration) standard id; 0 for none.
    virtual int StandardId() const = 0;
};

// The link window opened for a component: its body window cut from the field picture, the
// component's type, standard and id, with PanLink, PanReplaceAs, PanDel and BtnAutoFind shown.
struct StandardLinkSetup
{
    Bitmap24 componentPicture;
    QString compTypeId;
    int standardId = 0;
    int compId = 0;
    QString caption;
    bool componentPanelsShown = true;
    TFramePanel *viewPanel = nullptr;
};

// The registration window: caption, the field view's frames and the proposed standard name.
struct StandardRegSetup
{
    QString caption;
    TFramePanel *viewPanel = nullptr;
    QString name;
};

// The colour-ring window in registration mode (registerMode) or link mode (the standard to start on).
struct ColorRingSetup
{
    bool registerMode = false;
    QString caption;
    TFramePanel *viewPanel = nullptr;
    int standardId = 0;
    QString name;
};

class IStandardFormFactory
{
public:
    virtual ~IStandardFormFactory() = default;
    virtual std::unique_ptr<IStandardForm> CreateStandardLink(const StandardLinkSetup &setup) = 0;
    virtual std::unique_ptr<IStandardForm> CreateStandardReg(const StandardRegSetup &setup) = 0;
    virtual std::unique_ptr<IStandardForm> CreateColorRing(const ColorRingSetup &setup) = 0;
    // The standard library window's BtnRefresh.
    virtual void RefreshStandardLibrary() {}
    // The link window opened non-modal for the main window; false when this factory has none.
    virtual bool ShowStandardLink(QWidget * /*owner*/) { return false; }
};

// The factory in force (nullptr: none). The caller keeps ownership.
IStandardFormFactory *TheStandardFormFactory();
void SetStandardFormFactory(IStandardFormFactory *factory);

// A factory of some of the forms in front of the factory that was in force when it was installed;
// what it does not make it asks of that one. Install puts it in front unless the factories in force
// reach it already, so installing again (a second start-up, a test) makes no loop and leaves no
// factory behind pointing at a freed one. An installed factory lives as long as the program.
class ChainedStandardFormFactory : public IStandardFormFactory
{
public:
    std::unique_ptr<IStandardForm> CreateStandardLink(const StandardLinkSetup &setup) override;
    std::unique_ptr<IStandardForm> CreateStandardReg(const StandardRegSetup &setup) override;
    std::unique_ptr<IStandardForm> CreateColorRing(const ColorRingSetup &setup) override;
    void RefreshStandardLibrary() override;
    bool ShowStandardLink(QWidget *owner) override;

    void Install();
    // The factory asked for the other forms (nullptr: none).
    IStandardFormFactory *Previous() const { return m_previous; }

private:
    IStandardFormFactory *m_previous = nullptr;
};

namespace StandardForms {

// Each makes its form through the factory, shows it modally and frees it. A link gives the chosen
// standard id when the form closed with OK, else 0; a registration gives the new standard's id (0
// when none was made), whatever button closed the form. Nothing is shown (0) without a factory or a
// form.
int LinkStandard(const StandardLinkSetup &setup);
int LinkColorRing(const ColorRingSetup &setup);
int RegisterStandard(const StandardRegSetup &setup);
int RegisterColorRing(const ColorRingSetup &setup);
void RefreshStandardLibrary();
// The non-modal link window of the main window; false without a factory that makes it.
bool ShowStandardLink(QWidget *owner);

} // namespace StandardForms
