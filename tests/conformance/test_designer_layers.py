"""The folders of src/designer are layers, lowest first: model (the document, undo
steps, settings, message boxes), panes (views and dialogs, each given what it
shows), viewer (the skin viewer), shell (the main window and the commands). A
folder includes only itself and the folders below it, so the circle between panes
and shell cannot come back. Panes and the viewer never name the main window nor
reach the open project or document through a process-wide instance."""
import argparse
import os
import re
import sys

LAYERS = ["model", "panes", "viewer", "shell"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
# Globals that hide which project a view works on.
GLOBALS = re.compile(r"\bCMainFrame\b|\bCSkinProject::Instance\(|\bCProjectDocument::Instance\(")

# Includes that still reach upward, each with the work that removes it. The list only
# shrinks: an entry that no longer matches is a fault too, so that it gets deleted.
KNOWN_UPWARD = {
    # An undo step that refreshes the images through a shell command.
    ("model/image_files_step.cpp", "shell/command.h"),
    ("model/image_files_step.cpp", "shell/edit_commands.h"),
    ("model/image_files_step.cpp", "shell/image_watcher.h"),
    # Views that run commands (menus, zoom, arrange) until they share the command table's actions.
    ("panes/body_editor_view.cpp", "shell/edit_commands.h"),
    ("panes/body_editor_view.cpp", "shell/control_menu_command.h"),
    ("panes/skin_tree_view.cpp", "shell/edit_commands.h"),
    ("panes/skin_tree_view.cpp", "shell/control_menu_command.h"),
    ("panes/mode_menu.cpp", "shell/edit_commands.h"),
    ("panes/mode_menu.h", "shell/command.h"),
    ("panes/mode_menu.cpp", "shell/command_state.h"),
    ("panes/mode_menu.cpp", "shell/image_commands.h"),
    ("panes/image_drop.h", "shell/image_commands.h"),
    ("panes/image_state_dialog.cpp", "shell/image_commands.h"),
    ("panes/body_editor_layout.cpp", "shell/layout_commands.h"),
    # The program icon, until the icons are resources of their own.
    ("viewer/skin_viewer_window.cpp", "shell/toolbar_icons.h"),
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source-dir", required=True)
    args, _ = parser.parse_known_args()
    designer = os.path.join(args.source_dir, "src", "designer")
    faults = []
    seen = set()
    for folder in sorted(os.listdir(designer)):
        path = os.path.join(designer, folder)
        if not os.path.isdir(path) or folder == "resources":
            continue
        if folder not in LAYERS:
            faults.append("%s: a folder of the designer that has no place among the layers" % folder)
            continue
        for name in sorted(os.listdir(path)):
            if not name.endswith((".h", ".cpp")):
                continue
            rel = "%s/%s" % (folder, name)
            with open(os.path.join(path, name), encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    where = "%s:%d" % (rel, number)
                    if folder in ("panes", "viewer") and not line.lstrip().startswith("//"):
                        m = GLOBALS.search(line)
                        if m:
                            faults.append("%s names %s; a view is given what it shows" % (where, m.group(0)))
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = m.group(1).split("/")[0]
                    if target in LAYERS and LAYERS.index(target) > LAYERS.index(folder):
                        if (rel, m.group(1)) in KNOWN_UPWARD:
                            seen.add((rel, m.group(1)))
                        else:
                            faults.append("%s includes %s, a layer above it" % (where, m.group(1)))
    for rel, header in sorted(KNOWN_UPWARD - seen):
        faults.append("%s no longer includes %s: delete its entry from KNOWN_UPWARD" % (rel, header))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
