/*
 * Keeps the interface's one function that is not pure, its destructor, compiled in this library.
 */
#include "LookupView.h"

LookupView::~LookupView() = default;
