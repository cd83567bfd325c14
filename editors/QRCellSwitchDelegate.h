#pragma once
// Told when the user flips the switch of a switch row.

class QRCellSwitch;

class QRCellSwitchDelegate {
 public:
  virtual ~QRCellSwitchDelegate() = default;
  /// The switch of `cell` was flipped to `isOn`.
  virtual void cellSwitchDidChange(QRCellSwitch& cell, bool isOn) = 0;
};
