// The images of the toolbar buttons, drawn by the program (16 x 15).
#pragma once

#include <QIcon>

QIcon CommandIcon(unsigned commandId);
