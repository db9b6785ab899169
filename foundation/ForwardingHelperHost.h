#pragma once
// A standard helper host that passes every call to the host that was in force before it
// (previous, set before use); windows that own one part derive from it and override that part.

#include "foundation/StandardHelpers.h"

class ForwardingHelperHost : public IStandardHelperHost
{
public:
    IStandardHelperHost *previous = nullptr;

    bool TestRunning() const override { return previous->TestRunning(); }
    void FreeFrames() override { previous->FreeFrames(); }
    void ShowCompFramesInView(bool askForMark) override { previous->ShowCompFramesInView(askForMark); }
    std::vector<int> SelectedBodyCompIds() const override { return previous->SelectedBodyCompIds(); }
    void FocusFramesOfComps(const std::vector<int> &compIds) override
    {
        previous->FocusFramesOfComps(compIds);
    }
    void DisableFovTools() override { previous->DisableFovTools(); }
    void EnableFovTools() override { previous->EnableFovTools(); }
    QSize GetMaxFrameSize() const override { return previous->GetMaxFrameSize(); }
    void SetNcFollow(bool on) override { previous->SetNcFollow(on); }
    void SetNcDataLinksActive(bool on) override { previous->SetNcDataLinksActive(on); }
    void SetStandardLinksActive(bool on) override { previous->SetStandardLinksActive(on); }
    void DrawMiniature() override { previous->DrawMiniature(); }
};
