#include "call/QBCallDefaultVC.h"

void QBCallDefaultVC::viewDidLoad() {
  QBCallVC::viewDidLoad();
}
