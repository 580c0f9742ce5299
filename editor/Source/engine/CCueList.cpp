/*
 * Go and off only switch the running flag; progress reports are ignored.
 */
#include "CCueList.h"

void CCueList::setCueProgress (int, float) {}

void CCueList::go() { running.store (true); }

void CCueList::off (bool, bool) { running.store (false); }
