/*
 * Opens the standard forms through one factory pointer shared by the whole program and reduces
 * each form to a plain standard id. A link or register call asks the factory for a form, hands it
 * to Shown and gives 0 when there is no factory, form or positive id. Methods a chained factory
 * does not override pass the request to the previous factory, so it travels down the chain until
 * one answers or the chain ends.
 */
#include "editor/StandardForms.h"

#include <algorithm>

namespace {

IStandardFormFactory *g_factory = nullptr;

// Owns the form, so it is freed on return, once the id has been read.
int Shown(std::unique_ptr<IStandardForm> form, bool needsOk)
{
    if (!form)
        return 0;
    const bool ok = form->ShowModal();
    if (needsOk && !ok)
        return 0;
    return std::max(0, form->StandardId());
}

} // namespace

IStandardFormFactory *TheStandardFormFactory()
{
    return g_factory;
}

void SetStandardFormFactory(IStandardFormFactory *factory)
{
    g_factory = factory;
}

std::unique_ptr<IStandardForm> ChainedStandardFormFactory::CreateStandardLink(const StandardLinkSetup &setup)
{
    return m_previous ? m_previous->CreateStandardLink(setup) : nullptr;
}

std::unique_ptr<IStandardForm> ChainedStandardFormFactory::CreateStandardReg(const StandardRegSetup &setup)
{
    return m_previous ? m_previous->CreateStandardReg(setup) : nullptr;
}

std::unique_ptr<IStandardForm> ChainedStandardFormFactory::CreateColorRing(const ColorRingSetup &setup)
{
    return m_previous ? m_previous->CreateColorRing(setup) : nullptr;
}

void ChainedStandardFormFactory::RefreshStandardLibrary()
{
    if (m_previous)
        m_previous->RefreshStandardLibrary();
}

bool ChainedStandardFormFactory::ShowStandardLink(QWidget *owner)
{
    return m_previous && m_previous->ShowStandardLink(owner);
}

void ChainedStandardFormFactory::Install()
{
    // Setting m_previous on a factory already in the chain could make it point back to itself, and
    // a forwarded request would then recurse without end.
    for (IStandardFormFactory *f = g_factory; f;) {
        if (f == this)
            return;
        const auto *chained = dynamic_cast<const ChainedStandardFormFactory *>(f);
        f = chained ? chained->m_previous : nullptr;
    }
    m_previous = g_factory;
    g_factory = this;
}

namespace StandardForms {

int LinkStandard(const StandardLinkSetup &setup)
{
    return g_factory ? Shown(g_factory->CreateStandardLink(setup), true) : 0;
}

int LinkColorRing(const ColorRingSetup &setup)
{
    return g_factory ? Shown(g_factory->CreateColorRing(setup), true) : 0;
}

int RegisterStandard(const StandardRegSetup &setup)
{
    return g_factory ? Shown(g_factory->CreateStandardReg(setup), false) : 0;
}

int RegisterColorRing(const ColorRingSetup &setup)
{
    return g_factory ? Shown(g_factory->CreateColorRing(setup), false) : 0;
}

void RefreshStandardLibrary()
{
    if (g_factory)
        g_factory->RefreshStandardLibrary();
}

bool ShowStandardLink(QWidget *owner)
{
    return g_factory && g_factory->ShowStandardLink(owner);
}

} // namespace StandardForms
