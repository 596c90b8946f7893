// Check and radio marks of the toolkit's built-in theme drawn from its pre-rendered pictures.
#include "platform/theme_check_marks.h"

#include <gtk/gtk.h>

#include <cstdlib>
#include <cstring>

namespace
{
const char ASSETS[] = "/org/gtk/libgtk/theme/Adwaita/assets/";
const char* const MARKS[] = {"check-symbolic", "dash-symbolic", "bullet-symbolic"};

// The same selectors as the theme's own rules, each with the theme's pre-rendered picture.
const char CSS[] =
    "check:checked { -gtk-icon-source: -gtk-recolor(url(\"resource:///org/gtk/libgtk/theme/"
    "Adwaita/assets/check-symbolic.symbolic.png\")); }\n"
    "check:indeterminate { -gtk-icon-source: -gtk-recolor(url(\"resource:///org/gtk/libgtk/"
    "theme/Adwaita/assets/dash-symbolic.symbolic.png\")); }\n"
    "treeview.view radio:checked:selected, radio:checked { -gtk-icon-source: -gtk-recolor(url("
    "\"resource:///org/gtk/libgtk/theme/Adwaita/assets/bullet-symbolic.symbolic.png\")); }\n"
    "treeview.view radio:indeterminate:selected, radio:indeterminate { -gtk-icon-source: "
    "-gtk-recolor(url(\"resource:///org/gtk/libgtk/theme/Adwaita/assets/"
    "dash-symbolic.symbolic.png\")); }\n";

GtkCssProvider* ms_provider = nullptr;
bool ms_applied = false;

bool PicturesPresent()
{
    for (const char* mark : MARKS)
    {
        gchar* path = g_strconcat(ASSETS, mark, ".symbolic.png", nullptr);
        gboolean found =
            g_resources_get_info(path, G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr, nullptr, nullptr);
        g_free(path);
        if (!found)
            return false;
    }
    return true;
}

// The built-in light or dark theme, named by the environment or by the settings.
bool BuiltInThemeInUse(GtkSettings* settings)
{
    const char* forced = std::getenv("GTK_THEME");
    if (forced && *forced)
        return std::strncmp(forced, "Adwaita", 7) == 0 && (forced[7] == '\0' || forced[7] == ':');
    gchar* name = nullptr;
    g_object_get(settings, "gtk-theme-name", &name, nullptr);
    bool built_in = !name || !*name || std::strcmp(name, "Adwaita") == 0;
    g_free(name);
    return built_in;
}

// The pictures are drawn for scale 1; at a larger scale the vector ones stay sharper.
bool UnitScale(GdkScreen* screen)
{
    GdkDisplay* display = gdk_screen_get_display(screen);
    GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
    if (!monitor && display && gdk_display_get_n_monitors(display) > 0)
        monitor = gdk_display_get_monitor(display, 0);
    return !monitor || gdk_monitor_get_scale_factor(monitor) == 1;
}

void Update(GtkSettings* settings)
{
    GdkScreen* screen = gdk_screen_get_default();
    bool wanted = screen && BuiltInThemeInUse(settings) && UnitScale(screen);
    if (wanted == ms_applied)
        return;
    // Just above the theme (which the toolkit places at the settings priority): the
    // program's and the user's own style sheets still win.
    if (wanted)
        gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(ms_provider),
                                                  GTK_STYLE_PROVIDER_PRIORITY_SETTINGS + 1);
    else
        gtk_style_context_remove_provider_for_screen(screen, GTK_STYLE_PROVIDER(ms_provider));
    ms_applied = wanted;
}

void OnThemeChanged(GObject* settings, GParamSpec*, gpointer)
{
    Update(GTK_SETTINGS(settings));
}
} // namespace

void spUsePrerenderedCheckMarks()
{
    GtkSettings* settings = gtk_settings_get_default();
    if (ms_provider || !settings || !PicturesPresent())
        return;
    ms_provider = gtk_css_provider_new();
    if (!gtk_css_provider_load_from_data(ms_provider, CSS, -1, nullptr))
    {
        g_object_unref(ms_provider);
        ms_provider = nullptr;
        return;
    }
    Update(settings);
    g_signal_connect(settings, "notify::gtk-theme-name", G_CALLBACK(OnThemeChanged), nullptr);
}
