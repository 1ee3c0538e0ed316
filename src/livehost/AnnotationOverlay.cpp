/*
 * Holds one process-wide factory for overlays; make() returns null until setFactory() has supplied
 * one.
 */
#include "AnnotationOverlay.h"

namespace {
AnnotationOverlay::Factory& factory()
{
    static AnnotationOverlay::Factory f;
    return f;
}
}

void AnnotationOverlay::setFactory(Factory f)
{
    factory() = std::move(f);
}

AnnotationOverlay* AnnotationOverlay::make(QWidget* parent)
{
    return factory() ? factory()(parent) : nullptr;
}
