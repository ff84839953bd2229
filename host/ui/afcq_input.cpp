// The input state the module reads outside of events: modifiers and the pointer position,
// each scriptable by tests.

#include "afcq_action.h"
#include "host_test.h"

#include "../core/host_internal.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

// Each scripted value has its own flag, because no Qt value is free to mean "not scripted": an
// empty modifier set and point (0, 0) are both valid scripts.
bool s_modifiers_scripted = false;
Qt::KeyboardModifiers s_modifiers;
bool s_cursor_scripted = false;
QPoint s_cursor;

// Dropping the flags is enough: the old values stay behind but are not read until a setter
// overwrites them.
void reset_input()
{
    s_modifiers_scripted = false;
    s_cursor_scripted = false;
}

// The comma expression yields true, so registering the hook can run as a static initializer.
[[maybe_unused]] const bool s_reset_registered = (host_internal::add_reset_hook(&reset_input), true);

}  // namespace

Qt::KeyboardModifiers afcq_keyboard_modifiers()
{
    return s_modifiers_scripted ? s_modifiers : QGuiApplication::keyboardModifiers();
}

QPoint afcq_cursor_pos()
{
    return s_cursor_scripted ? s_cursor : QCursor::pos();
}

namespace host_test {

void set_keyboard_modifiers(int modifiers)
{
    s_modifiers = Qt::KeyboardModifiers(modifiers);
    s_modifiers_scripted = true;
}

void clear_keyboard_modifiers()
{
    s_modifiers_scripted = false;
}

void set_cursor_pos(int x, int y)
{
    s_cursor = QPoint(x, y);
    s_cursor_scripted = true;
}

void clear_cursor_pos()
{
    s_cursor_scripted = false;
}

}  // namespace host_test
