// A GTK 3 entry that appends each line to a file when Enter is pressed, so a
// test can compare exactly what a GTK program received from the keys.
// Usage: platform_gtk_entry OUTFILE [--input-method]   (OUTFILE.ready once the
// window is mapped). --input-method keeps the input method that GTK_IM_MODULE names.
#include <gtk/gtk.h>

#include <cstdio>
#include <string>

namespace {

std::string out;

void on_activate(GtkEntry* entry, gpointer) {
  if (FILE* f = std::fopen(out.c_str(), "a")) {
    std::fputs(gtk_entry_get_text(entry), f);
    std::fputc('\n', f);
    std::fclose(f);
  }
  gtk_entry_set_text(entry, "");
}

gboolean on_mapped(GtkWidget*, GdkEvent*, gpointer) {
  if (FILE* f = std::fopen((out + ".ready").c_str(), "w")) std::fclose(f);
  return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  out = argv[1];
  // Plain key translation unless asked: no input-method daemon, no accessibility bus.
  if (argc < 3 || std::string(argv[2]) != "--input-method") g_setenv("GTK_IM_MODULE", "gtk-im-context-simple", TRUE);
  g_setenv("NO_AT_BRIDGE", "1", TRUE);
  // X11 unless the test asks for a backend (wayland for the Wayland desktop).
  g_setenv("GDK_BACKEND", "x11", FALSE);
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "vimble-gtk-entry");
  gtk_window_set_default_size(GTK_WINDOW(window), 600, 40);
  GtkWidget* entry = gtk_entry_new();
  gtk_container_add(GTK_CONTAINER(window), entry);
  g_signal_connect(entry, "activate", G_CALLBACK(on_activate), nullptr);
  g_signal_connect(window, "map-event", G_CALLBACK(on_mapped), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
