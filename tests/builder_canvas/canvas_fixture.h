// The canvas and grid views over a design of an in-memory schema, shown on
// the offscreen platform, with a prompter that records messages and answers
// input boxes; helpers that drop and click the way a user would.
#pragma once

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>
#include <deque>
#include <memory>

#include "builder/ui/canvas/field_drag.h"
#include "builder/ui/canvas/vqb_area_view.h"
#include "builder/ui/canvas/vqb_canvas_surface.h"
#include "builder/ui/canvas/vqb_field_list.h"
#include "builder/ui/canvas/vqb_grid_view.h"
#include "builder/ui/canvas/vqb_table_panel.h"
#include "builder_fixture.h"

namespace quarnel {

// Answers input boxes from a queue; an empty queue cancels (the default stands).
class AnsweringPrompter : public RecordingPrompter {
public:
    struct Asked {
        std::string caption, prompt, defaultText;
    };
    std::string inputBox(const std::string& caption, const std::string& prompt,
                         const std::string& defaultText) override {
        asked.push_back({caption, prompt, defaultText});
        if (answers.empty()) return defaultText;
        std::string answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<std::string> answers;
    std::vector<Asked> asked;
};

struct CanvasFixture {
    MemorySchema schema;
    MemoryEngine engine{schema};
    AnsweringPrompter prompter;
    QueryDesign design{engine, prompter};
    QWidget window;
    VqbAreaView* area = nullptr;
    VqbGridView* grid = nullptr;

    CanvasFixture() {
        BuilderFixture::addSampleTables(schema);
        design.LoadTableList();
        prompter.infos.clear();
        area = new VqbAreaView(design, &window);
        area->setGeometry(0, 0, 600, 400);
        grid = new VqbGridView(design, &window);
        grid->setGeometry(0, 400, 600, 189);
        connectBuilderViews(*area, *grid);
        window.resize(600, 589);
        window.show();
    }

    TVQBTable* table(const char* name) const { return design.area().TableByName(name); }
    VqbTablePanel* panel(const char* name) const { return area->panelFor(table(name)); }
    VqbFieldList* list(const char* name) const { return panel(name)->fieldList(); }

    // A drop as the platform delivers it: enter, then drop, on a widget.
    static bool drop(QWidget* target, QPoint at, QMimeData* data) {
        std::unique_ptr<QMimeData> owned(data);
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent dropped(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &dropped);
        return dropped.isAccepted();
    }

    bool dropTable(const char* name, QPoint at) {
        return drop(area->surface(), at, makeTableNameMimeData(name));
    }

    // Drops field `index` of `from` onto the row `row` of `to`'s list.
    void dropField(const char* from, int index, const char* to, int row) {
        VqbFieldList* target = list(to);
        const int y = row * table(to)->ItemHeight + table(to)->ItemHeight / 2;
        drop(target->viewport(), QPoint(10, y), makeFieldMimeData(*table(from), index));
    }

    // Clienti and Ordini side by side, Clienti.id linked to Ordini.id_cliente.
    TVQBLink& linkedPair() {
        dropTable("Clienti", QPoint(20, 20));
        dropTable("Ordini", QPoint(300, 60));
        dropField("Clienti", 1, "Ordini", 2);
        return *design.area().links().front();
    }

    static void mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
                      Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, buttons, {});
        QCoreApplication::sendEvent(widget, &event);
    }
};

}  // namespace quarnel
