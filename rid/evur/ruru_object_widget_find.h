#pragma once
// The canvas's in-place alias editor and the find targets of its logic objects.

#include "mem_alloc_sys.h"
#include "uib_find.h"

#include <QLineEdit>
#include <QString>

#include <string>

class RURU_OBJECT;
class RURU_OBJECT_WIDGET;

// Edits an object's alias over its text on the canvas. Return or Enter commits, Escape or the
// loss of focus gives up; the edit closes itself when it loses the focus.
class RURU_RENAME_EDIT : public QLineEdit {
    Q_OBJECT
public:
    RURU_RENAME_EDIT(RURU_OBJECT* object, RURU_OBJECT_WIDGET* canvas, QString text);
    ~RURU_RENAME_EDIT() override;

    RURU_OBJECT* get_object() const { return m_object; }
    // Forgets the object (it goes before the edit).
    void release_object() { m_object = nullptr; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString m_text;
    RURU_OBJECT* m_object;
};

// One searchable text of one logic object, of one kind (the Find dialog's category bit).
class RURU_OBJECT_FIND_TARGET : public UIB_FIND_TARGET {
public:
    enum {
        NODE_NAME_TYPE = 1,
        BUS_NAME_TYPE = 2,
        OTHER_NAME_TYPE = 4,
        OBJECT_ALIAS_TYPE = 8,
        OBJECT_TYPE = 16,
    };

    RURU_OBJECT_FIND_TARGET();
    ~RURU_OBJECT_FIND_TARGET() override;

    void init(RURU_OBJECT_WIDGET* canvas, RURU_OBJECT* object, const GEN_BITSET<unsigned int>& kind);
    RURU_OBJECT* get_object() const { return m_object; }

    const char* get_text() override;
    std::string get_string() override;
    // Shows the object: expanded into view, selected alone and centred.
    void find_action(unsigned long start, unsigned long end) override;
    void replace_action(unsigned long start, unsigned long end, const char* text) override;

private:
    QString m_string;
    std::basic_string<char, std::char_traits<char>, MEM_STL_ALLOCATOR<char>> m_std_string;
    RURU_OBJECT_WIDGET* m_object_widget = nullptr;
    RURU_OBJECT* m_object = nullptr;
};
