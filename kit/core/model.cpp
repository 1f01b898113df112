// The model itself: windows, dialogs built from the resource, the back end
// and the resource installed at start-up.
#include "kit/core/Model.h"
#include "kit/core/Backend.h"

namespace kit {
namespace {
// Holds the installed back end and resource and the single model that the kit works on. install
// stores the addresses of both and gives the resource to the model, so the two objects must
// outlive their use. Lookups by id return pointers into the model's own containers, or null when
// nothing matches.
backend* g_backend = nullptr;
const resource* g_resource = nullptr;
}  // namespace

void install(backend& b, const resource& r) {
  g_backend = &b;
  g_resource = &r;
  core::the_model().res = &r;
}

void uninstall() { g_backend = nullptr; }

backend* installed_backend() { return g_backend; }
const resource* installed_resource() { return g_resource; }

namespace core {

model& the_model() {
  static model m;
  return m;
}

void reset() {
  model& m = the_model();
  // The resource pointer is saved across the assignment, which sets every other member back to its
  // default and invalidates pointers to dialogs and fields.
  const resource* r = m.res;
  m = model();
  m.res = r;
}

field* dialog::find(int fid) {
  for (field& f : fields)
    if (f.id == fid) return &f;
  return nullptr;
}

const field* dialog::find(int fid) const {
  for (const field& f : fields)
    if (f.id == fid) return &f;
  return nullptr;
}

std::pair<int, int> dialog::radio_group(int index) const {
  int first = index;
  // Walks back until a button that starts a group or a neighbour that is no radio button. With
  // radio buttons at 2 to 6 and a group start at 4, index 5 gives 4 to 6 and index 3 gives 2 to 3.
  while (first > 0 && fields[first].kind == field_kind::radio_button &&
         !(fields[first].def && (fields[first].def->flags & f_group_start)) &&
         fields[first - 1].kind == field_kind::radio_button)
    --first;
  int last = index;
  const int n = static_cast<int>(fields.size());
  while (last + 1 < n && fields[last + 1].kind == field_kind::radio_button &&
         !(fields[last + 1].def && (fields[last + 1].def->flags & f_group_start)))
    ++last;
  return {first, last};
}

std::string window_name(int dialog, int field) {
  return "vendrag:" + std::to_string(dialog) + ":" + std::to_string(field);
}
std::string menu_name(int item) { return "vendrag:menu:" + std::to_string(item); }
std::string tool_name(int item) { return "vendrag:tool:" + std::to_string(item); }

bool child_window::editable() const { return has_editor && editor_flags == 0; }
bool child_window::command_field() const { return has_editor && editor_flags == 8388652; }

dialog* model::find_dialog(int id) {
  auto it = dialogs.find(id);
  return it == dialogs.end() ? nullptr : &it->second;
}

field* model::find_field(int d, int id) {
  dialog* dl = find_dialog(d);
  return dl ? dl->find(id) : nullptr;
}

}  // namespace core
}  // namespace kit
