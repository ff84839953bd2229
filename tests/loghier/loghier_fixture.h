#pragma once
// A frame on a setup whose instance holds nodes at several hierarchy levels and a tree of
// signal sets, triggers and data logs; access to the instance's log and hierarchy panes.

#include "../frame/frame_fixture.h"

#include "ruru_hierarchy_widget.h"
#include "ruru_log_widget.h"

#include <QStandardItemModel>

class LogHierFixture : public FrameFixture {
protected:
    // Rows of both node lists: the node "n0" sits in the root level, "a" is a level under
    // the root and also under "c".
    static std::string rows()
    {
        std::string text;
        for (const char* name : {"n0", "a|n1", "a|b|n2", "c|a|n3"})
            text += std::string("<row name=\"") + name + "\" type=\"16\"/>";
        return text;
    }
    static std::string trigger(const std::string& name, const std::string& logs = "")
    {
        return "<trigger name=\"" + name + "\" position=\"1\" levels=\"1\" sq=\"0\" flow=\"0\">" + rows() + logs
               + "</trigger>";
    }
    static std::string log(const std::string& name)
    {
        return "<log name=\"" + name + "\" depth=\"8\" trigger=\"4\"><wire name=\"n0\">Dw==</wire></log>";
    }
    // set_1/trig_1 holds the current log capture_1 and capture_2; a second signal set is
    // named like the current log and holds trig_1 with the log old.
    static std::string log_instance(const std::string& name)
    {
        return "<instance name=\"" + name
               + "\" version=\"3\" active_set=\"set_1\" active_trigger=\"trig_1\" active_log=\"capture_1\">"
                 "<signal_set name=\"set_1\" clock=\"clk\" depth=\"128\" ram=\"0\">"
               + rows() + trigger("trig_1", log("capture_1") + log("capture_2"))
               + "</signal_set><signal_set name=\"capture_1\" clock=\"clk\" depth=\"128\" ram=\"0\">" + rows()
               + trigger("trig_1", log("old")) + "</signal_set></instance>";
    }
    // Opens the setup in a new frame, so no earlier edit is left to save.
    void open_setup(int instances = 1)
    {
        open_frame();
        std::string text;
        for (int i = 0; i < instances; ++i)
            text += log_instance("lumi_" + std::to_string(i));
        open(write_setup("loghier.lmx", text));
    }

    template <class PANE>
    PANE* pane(int instance) const
    {
        for (PANE* p : m_frame->findChildren<PANE*>()) {
            if (p->get_instance() == instance)
                return p;
        }
        return nullptr;
    }
    RURU_LOG_WIDGET* log_pane(int instance = 0) const { return pane<RURU_LOG_WIDGET>(instance); }
    RURU_HIERARCHY_WIDGET* hierarchy_pane(int instance = 0) const { return pane<RURU_HIERARCHY_WIDGET>(instance); }

    // The item at a path of display texts from the top of a model.
    static QStandardItem* item_at(QStandardItemModel* model, const QStringList& texts)
    {
        QStandardItem* item = model->invisibleRootItem();
        for (const QString& text : texts) {
            QStandardItem* next = nullptr;
            for (int row = 0; item != nullptr && row < item->rowCount(); ++row) {
                if (item->child(row)->text() == text)
                    next = item->child(row);
            }
            item = next;
        }
        return item;
    }

    QAction* action(int id) const { return manager()->get_action(id); }
};
