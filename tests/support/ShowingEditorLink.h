#pragma once
// An editor link whose show-components switch is on and that runs no test, in force while it
// exists; the previous link comes back when it goes.

#include "foundation/FieldViewLink.h"

class ShowingEditorLink : public IEditorLink
{
public:
    ShowingEditorLink() : m_previous(TheEditorLink()) { SetEditorLink(this); }
    ~ShowingEditorLink() override { SetEditorLink(m_previous); }
    ShowingEditorLink(const ShowingEditorLink &) = delete;
    ShowingEditorLink &operator=(const ShowingEditorLink &) = delete;

    bool ShowComponentsChecked() override { return true; }
    void SetShowComponents(bool) override {}
    bool EditMode() override { return true; }
    bool TestRunning() override { return false; }
    bool BoardMoved() override { return false; }
    void RunMarkCorrection() override {}
    void CheckSideModeButton(const QString &) override {}

private:
    IEditorLink *m_previous;
};
