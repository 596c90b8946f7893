// Drop-down lists filled on demand: GTK opens the list of a combo box either from a button
// press on its arrow button or through its "popup" request (keyboard, assistive tools); both
// are caught before GTK's own handlers run.
#include "platform/combo_list_on_demand.h"

#include <gtk/gtk.h>
#include <memory>
#include <wx/combobox.h>

namespace
{
struct Pending
{
    GtkComboBox* combo;
    std::function<void()> fill;
};
using SharedPending = std::shared_ptr<Pending>;

void Fill(Pending& pending)
{
    if (!pending.fill)
        return;
    std::function<void()> fill;
    fill.swap(pending.fill);
    fill();
    // From now on the button goes grey only when the list is really empty.
    gtk_combo_box_set_button_sensitivity(pending.combo, GTK_SENSITIVITY_AUTO);
}

void OnPopup(GtkComboBox*, gpointer data)
{
    Fill(**static_cast<SharedPending*>(data));
}

// The generic event signal comes before the button's own press handler, which opens the list.
gboolean OnButtonEvent(GtkWidget*, GdkEvent* event, gpointer data)
{
    if (event->type == GDK_BUTTON_PRESS && event->button.button == GDK_BUTTON_PRIMARY)
        Fill(**static_cast<SharedPending*>(data));
    return FALSE;
}

void Forget(gpointer data, GClosure*)
{
    delete static_cast<SharedPending*>(data);
}

// The arrow button among the combo box's own inner widgets.
GtkWidget* FindArrowButton(GtkWidget* widget)
{
    if (GTK_IS_TOGGLE_BUTTON(widget))
        return widget;
    GtkWidget* found = nullptr;
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(
            GTK_CONTAINER(widget),
            [](GtkWidget* child, gpointer data)
            {
                GtkWidget** found = static_cast<GtkWidget**>(data);
                if (!*found)
                    *found = FindArrowButton(child);
            },
            &found);
    return found;
}
} // namespace

void spFillComboListOnDemand(wxComboBox* field, std::function<void()> fill)
{
    if (!fill)
        return;
    if (!field || !GTK_IS_COMBO_BOX(field->GetHandle()))
    {
        fill();
        return;
    }
    GtkComboBox* combo = GTK_COMBO_BOX(field->GetHandle());
    GtkWidget* button = FindArrowButton(GTK_WIDGET(combo));
    if (!button)
    {
        fill();
        return;
    }
    auto pending = std::make_shared<Pending>(Pending{combo, std::move(fill)});
    // An empty list would grey out the button that opens it.
    gtk_combo_box_set_button_sensitivity(combo, GTK_SENSITIVITY_ON);
    g_signal_connect_data(combo, "popup", G_CALLBACK(OnPopup), new SharedPending(pending), &Forget,
                          GConnectFlags(0));
    g_signal_connect_data(button, "event", G_CALLBACK(OnButtonEvent), new SharedPending(pending),
                          &Forget, GConnectFlags(0));
}
