#pragma once
// brimlow's wizard mode: the embedded editor in a plain window, as the parameterisation flow
// shows it. The window is set up from command-line values; OK writes each advanced level's
// logic into a folder.
//
//   brimlow [brimlow options] --wizard FOLDER [--name NAME] [--levels N] [--depth N]
//           [--segment-size N] [--ram TYPE] [--storage-qualifier OFF|PORT] [--trigger-in]
//           [--trigger-out] [--record-discontinuities] [--data-nodes N] [--trigger-nodes N]
//           [--node NAME]... [--condition LEVEL=EXPRESSION]...

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class RURU_WIZARD;

struct BRIMLOW_WIZARD_OPTIONS {
    QString folder;  // where OK writes the logic of the advanced levels
    QString name = QStringLiteral("top");
    int levels = 1;
    int depth = 128;
    int segment_size = 0;
    int data_nodes = 0;
    int trigger_nodes = 0;
    QString ram = QStringLiteral("Auto");
    QString storage_qualifier = QStringLiteral("OFF");
    bool trigger_in = false;
    bool trigger_out = false;
    bool record_discontinuities = false;
    QStringList nodes;
    QList<QPair<int, QString>> conditions;  // level (from 0) and its expression

    // The options after "--wizard" (the folder first). False with the reason for a faulty line.
    static bool parse(const QStringList& args, BRIMLOW_WIZARD_OPTIONS* options, QString* error);
};

class BRIMLOW_WIZARD_WINDOW : public QWidget {
    Q_OBJECT
    // Set once the first show has shared out the panes and arranged the canvas: brimlow starts
    // a script only then.
    Q_PROPERTY(bool settled READ is_settled)
    // The code the wizard ends with: 0 after OK wrote the logic, 1 after Cancel, a close or an OK
    // it refused (while it stays open); -1 while neither was pressed.
    Q_PROPERTY(int code READ get_code)

public:
    explicit BRIMLOW_WIZARD_WINDOW(const BRIMLOW_WIZARD_OPTIONS& options, QWidget* parent = nullptr);
    ~BRIMLOW_WIZARD_WINDOW() override;

    // The private session with the command line's values, the document and the frame. False
    // with the reason when a value is refused.
    bool open(QString* error);
    // When set, OK and Cancel end the application (0 after OK wrote the logic, 1 on Cancel).
    void set_quit_on_finish(bool quit) { m_quit_on_finish = quit; }

    RURU_WIZARD& wizard() const { return *m_wizard; }
    QLineEdit* get_node_edit() const { return m_node_edit; }
    QPushButton* get_insert_button() const { return m_insert; }
    QComboBox* get_condition_combo() const { return m_condition; }
    QCheckBox* get_advanced_check() const { return m_advanced; }
    QPushButton* get_ok_button() const { return m_ok; }
    QPushButton* get_cancel_button() const { return m_cancel; }
    QLabel* get_status_label() const { return m_status; }
    QWidget* get_editor() const { return m_editor; }
    // What OK wrote last (full paths).
    const QStringList& get_written_files() const { return m_written; }
    bool is_settled() const { return m_settled; }
    int get_code() const { return m_code; }

public slots:
    void on_insert_clicked();
    void on_condition_changed(int index);
    void on_advanced_toggled(bool on);
    void on_ok_clicked();
    void on_cancel_clicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void refresh();
    void fill_conditions();
    void finish(int code);
    // The logic files OK would write that exist already (full paths).
    QStringList existing_files() const;
    // Asks whether the files may be replaced.
    bool may_replace(const QStringList& files) const;

    BRIMLOW_WIZARD_OPTIONS m_options;
    std::unique_ptr<RURU_WIZARD> m_wizard;
    QWidget* m_editor = nullptr;
    QLineEdit* m_node_edit = nullptr;
    QPushButton* m_insert = nullptr;
    QComboBox* m_condition = nullptr;
    QCheckBox* m_advanced = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QStringList m_written;
    bool m_open = false;
    bool m_quit_on_finish = false;
    bool m_settled = false;
    int m_code = -1;
};

// Entry point that brimlow resolves after loading the module: parses the wizard options,
// opens and shows the window, and returns it (null, with the reason, when it cannot).
extern "C" QWidget* brimlow_open_wizard(const QStringList& args, QString* error);
