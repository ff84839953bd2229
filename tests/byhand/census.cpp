// Preloaded into brimlow for the walk by hand (LD_PRELOAD): it writes to $CENSUS_OUT
//  - at start, every entry of the menu bars and tool bars of each main window, as built;
//  - each time a menu shows (context menus included), its entries with their screen
//    rectangles, so that a script can click an entry by its text;
//  - when the file $CENSUS_OUT.req appears, the visible widgets of every top-level window
//    with their class, name, text and screen rectangle (then the request file is removed).
// It changes nothing in the window.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTabBar>
#include <QTextStream>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

namespace {

// Runs inside the application's own event loop: start() puts an event filter on the application
// and a polling timer beside it, and these trigger the listing functions. Each listing walks the
// live widgets, gathers its lines in one string and hands that to write(), which appends it under
// a "==" header with the time. The output path is read from the environment at each use, so the
// output file and its request file are the only state shared between reports.
QString out_name() { return QString::fromLocal8Bit(qgetenv("CENSUS_OUT")); }

// Opens and closes the file for each report, so a script can read it while the application runs.
// The temporary stream flushes at the end of its statement, before the file closes. When the file
// cannot be opened, the report is dropped silently.
void write(const QString& text)
{
    QFile file(out_name());
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return;
    QTextStream(&file) << text;
}

// A rectangle at 10,20 that is 300 wide and 40 high gives "10,20 300x40".
QString rect_text(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Keeps an entry on one line and free of mnemonic marks: "&Save\nas" becomes "Save as". Scripts
// must match this form, not the text set in the application.
QString plain(QString text) { return text.remove(QLatin1Char('&')).replace(QLatin1Char('\n'), QLatin1Char(' ')); }

// Appends to text. Without rectangles it descends into submenus, growing the path as in "File >
// Recent"; with rectangles it lists this menu alone, because a submenu has a place on the screen
// only once it shows, and then gets a report of its own.
void list_menu(QMenu* menu, const QString& path, QString& text, bool with_rects)
{
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        QString line = QStringLiteral("  %1 > %2").arg(path, plain(action->text()));
        if (!action->shortcut().isEmpty())
            line += QStringLiteral(" [%1]").arg(action->shortcut().toString());
        if (!action->isEnabled())
            line += QStringLiteral(" (disabled)");
        if (action->isCheckable())
            line += action->isChecked() ? QStringLiteral(" (checked)") : QStringLiteral(" (unchecked)");
        if (action->menu() != nullptr)
            line += QStringLiteral(" (submenu)");
        if (with_rects) {
            // The geometry is relative to the menu; only the corner needs mapping to the screen,
            // the size stays.
            QRect r = menu->actionGeometry(action);
            line += QStringLiteral(" @") + rect_text(QRect(menu->mapToGlobal(r.topLeft()), r.size()));
        }
        text += line + QLatin1Char('\n');
        if (action->menu() != nullptr && !with_rects)
            list_menu(action->menu(), path + QStringLiteral(" > ") + plain(action->text()), text, false);
    }
}

void list_bars()
{
    QString text;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* main = qobject_cast<QMainWindow*>(top);
        if (main == nullptr || !main->isVisible())
            continue;
        text += QStringLiteral("WINDOW %1 %2\n").arg(QString::fromLatin1(main->metaObject()->className()), main->windowTitle());
        for (QAction* action : main->menuBar()->actions()) {
            // Entries that open no menu are left out.
            if (!action->isVisible() || action->menu() == nullptr)
                continue;
            QRect r = main->menuBar()->actionGeometry(action);
            text += QStringLiteral("  menubar %1 @%2\n").arg(plain(action->text()), rect_text(QRect(main->menuBar()->mapToGlobal(r.topLeft()), r.size())));
            list_menu(action->menu(), plain(action->text()), text, false);
        }
        // findChildren() searches the whole tree, so tool bars inside nested widgets are found
        // too.
        for (QToolBar* bar : main->findChildren<QToolBar*>()) {
            if (!bar->isVisible())
                continue;
            for (QAction* action : bar->actions()) {
                if (action->isSeparator() || !action->isVisible())
                    continue;
                QWidget* button = bar->widgetForAction(action);
                // An action without a widget on the bar has no rectangle, and its line ends in a
                // bare "@".
                QString where = button != nullptr ? rect_text(QRect(button->mapToGlobal(QPoint()), button->size())) : QString();
                // One arg() call fills all four places in a single pass, so a "%1" within a title
                // is not replaced in turn.
                text += QStringLiteral("  toolbar %1 > %2%3 @%4\n").arg(bar->windowTitle(), plain(action->text()), action->isEnabled() ? QString() : QStringLiteral(" (disabled)"), where);
            }
        }
    }
    // The header is written even when no main window is visible, so a request still gets an
    // answer.
    write(QStringLiteral("== BARS %1\n%2").arg(QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss")), text));
}

void list_widgets()
{
    QString text;
    if (QWidget* f = QApplication::focusWidget())
        text += QStringLiteral("FOCUS %1 %2 in \"%3\"\n").arg(QString::fromLatin1(f->metaObject()->className()), f->objectName(), f->window()->windowTitle());
    else
        text += QStringLiteral("FOCUS none\n");
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // Open menus are skipped here; the event filter reports them as they show.
        if (!top->isVisible() || qobject_cast<QMenu*>(top) != nullptr)
            continue;
        text += QStringLiteral("TOP %1 \"%2\" @%3\n").arg(QString::fromLatin1(top->metaObject()->className()), top->windowTitle(), rect_text(QRect(top->mapToGlobal(QPoint()), top->size())));
        for (QWidget* w : top->findChildren<QWidget*>()) {
            if (!w->isVisible() || w->width() < 4)
                continue;
            QString label;
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                label = plain(b->text().isEmpty() ? b->toolTip() : b->text());
            else if (auto* l = qobject_cast<QLabel*>(w))
                label = plain(l->text()).left(60);
            const QString cls = QString::fromLatin1(w->metaObject()->className());
            // An unlabelled widget is kept if its class starts with RURU or QUI, if it is a tab
            // bar or if it has an object name; the rest is layout noise to a script.
            if (label.isEmpty() && !cls.startsWith(QLatin1String("RURU")) && !cls.startsWith(QLatin1String("QUI")) &&
                qobject_cast<QTabBar*>(w) == nullptr && w->objectName().isEmpty())
                continue;
            text += QStringLiteral("  %1 %2 \"%3\" @%4\n").arg(cls, w->objectName(), label, rect_text(QRect(w->mapToGlobal(QPoint()), w->size())));
            // Tabs are not widgets, so each gets a line with its own rectangle to click.
            if (auto* tabs = qobject_cast<QTabBar*>(w))
                for (int i = 0; i < tabs->count(); ++i) {
                    QRect r = tabs->tabRect(i);
                    text += QStringLiteral("    tab \"%1\" @%2\n").arg(plain(tabs->tabText(i)), rect_text(QRect(tabs->mapToGlobal(r.topLeft()), r.size())));
                }
        }
    }
    write(QStringLiteral("== WIDGETS %1\n%2").arg(QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss")), text));
}

// Watches the Show events of menus and main windows. It is also the context of the timers it
// starts, so none of them fires after it is destroyed.
class CENSUS : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* menu = qobject_cast<QMenu*>(watched)) {
                // The menu may be deleted during the 50 ms; the QPointer is then null, where a
                // plain pointer would dangle.
                QPointer<QMenu> shown = menu;
                // After the menu placed itself.
                QTimer::singleShot(50, this, [shown] {
                    if (shown == nullptr || !shown->isVisible())
                        return;
                    QString text;
                    QString title = plain(shown->title());
                    list_menu(shown, title.isEmpty() ? QStringLiteral("(context)") : title, text, true);
                    write(QStringLiteral("== MENU %1 \"%2\" parent %3\n%4").arg(QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss")), title, shown->parentWidget() ? QString::fromLatin1(shown->parentWidget()->metaObject()->className()) : QStringLiteral("-"), text));
                });
            } else if (auto* main = qobject_cast<QMainWindow*>(watched); main != nullptr && main->isWindow()) {
                // Gives the window time to finish building. list_bars() covers every visible main
                // window, not just this one, and runs again each time one shows.
                QTimer::singleShot(1500, this, [] { list_bars(); });
            }
        }
        // False lets the event go on to its receiver.
        return false;
    }
};

void start()
{
    // Without CENSUS_OUT nothing is installed, and the application runs as if the library were not
    // loaded.
    if (out_name().isEmpty())
        return;
    // Goes with the application, so that a sanitizer build's walk ends with no leak of its own.
    auto* census = new CENSUS;
    census->setParent(qApp);
    // A filter on the application object sees the events of the other objects in its thread, so
    // windows created later need no filter of their own.
    qApp->installEventFilter(census);
    auto* poll = new QTimer(census);
    QObject::connect(poll, &QTimer::timeout, census, [] {
        const QString request = out_name() + QStringLiteral(".req");
        if (!QFile::exists(request))
            return;
        // The content picks the report: "bars" lists the bars again, anything else, even an empty
        // file, lists the widgets.
        const QString what = [&] { QFile f(request); f.open(QIODevice::ReadOnly); return QString::fromUtf8(f.readAll()).trimmed(); }();
        // Removed before the report is written: its disappearance means the request was taken, not
        // answered, so a script should wait for the new "==" header.
        QFile::remove(request);
        if (what == QLatin1String("bars"))
            list_bars();
        else
            list_widgets();
    });
    // A request waits about 200 ms at most while the event loop is free.
    poll->start(200);
}

}  // namespace

// Qt calls start() as the application object is constructed, so qApp is valid there although the
// main windows do not exist yet.
Q_COREAPP_STARTUP_FUNCTION(start)
