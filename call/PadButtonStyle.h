#pragma once
// Looks a themed call screen gives some of its pad's buttons: a smaller icon (wider image
// insets) and, for the services whose buttons are plain circles, a round disc.

#include <initializer_list>

#include "call/QBViewPad.h"

/// A pad's button outlet, by member (&QBViewPad::speaker).
using PadButtonMember = kit::Outlet<QBViewPadButton> QBViewPad::*;

/// Sets the image edge insets of each listed button the pad has to `inset` on all sides.
void setPadImageInsets(QBViewPad& pad, double inset,
                       std::initializer_list<PadButtonMember> buttons);

/// The listed buttons the pad has get the image insets `inset` and a circular disc
/// (corner radius half the disc's width).
void makePadButtonsCircular(QBViewPad& pad, double inset,
                            std::initializer_list<PadButtonMember> buttons);
