/*
 * Holds the one registered factory and makes modes through it; until one is set, MakeFrontDeskMode
 * gives null rather than calling an empty function.
 */
#include "bills/window/FrontDeskMode.h"

#include <QVariant>

#include <utility>

namespace bills {

namespace {

FrontDeskFactory& factory()
{
    static FrontDeskFactory f;
    return f;
}

}  // namespace

void SetFrontDeskFactory(FrontDeskFactory f)
{
    factory() = std::move(f);
}

std::unique_ptr<FrontDeskMode> MakeFrontDeskMode(dlgOrder& window, const QVariant& room)
{
    return factory() ? factory()(window, room) : nullptr;
}

}  // namespace bills
