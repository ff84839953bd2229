#pragma once
// Typing as a user types, any character: QTest's key clicks of text take ASCII only.

#include <QString>
#include <QTest>
#include <QWidget>

// Each character a key press and release carrying it as the event's text.
inline void type_text(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// A field's text replaced by typing: all selected and deleted, then the text typed.
inline void retype_text(QWidget* widget, const QString& text)
{
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(widget, Qt::Key_Backspace);
    type_text(widget, text);
}
