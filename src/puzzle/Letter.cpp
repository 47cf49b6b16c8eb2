/*
 * Passes a tap to Clicked's subscribers, telling them which tile.
 */
#include "puzzle/Letter.h"

void Letter::OnClick() { Clicked.Raise(this); }
