// Answering a modal dialog in a GUI test: the answer runs once the dialog
// that the code under test opens next is the active modal widget.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace velk::test {

inline void AnswerNextDialog(std::function<void(QDialog&)> answer)
{
    QTimer::singleShot(0, [answer] {
        for (int tries = 0; tries < 100; ++tries) {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                answer(*d);
                return;
            }
            QApplication::processEvents();
        }
        ADD_FAILURE() << "no dialog came up";
    });
}

} // namespace velk::test
