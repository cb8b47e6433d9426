# Walks the designer through AT-SPI as a screen reader does and lists what lacks a name.
import subprocess, sys, time, pyatspi

NEEDS_NAME = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
              pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_SPIN_BUTTON,
              pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_CANVAS,
              pyatspi.ROLE_IMAGE, pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_ITEM,
              pyatspi.ROLE_SLIDER, pyatspi.ROLE_DIALOG}
problems = []

def app():
    for a in pyatspi.Registry.getDesktop(0):
        if a and 'auralis' in (a.name or '').lower():
            return a

def walk(o, depth=0, path='', show=True, cap=60):
    try:
        role, name, rn, n = o.getRole(), o.name, o.getRoleName(), o.childCount
        desc = o.description
    except Exception:
        return
    here = f"{path}/{rn}:{name!r}"
    showing = True
    try:
        showing = o.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        pass
    if role in NEEDS_NAME and not name and showing:
        problems.append(here)
    if show:
        print("  " * depth + f"{rn}: {name!r}" + (f" [{desc}]" if desc else ""))
    for i in range(min(n, cap)):
        try:
            c = o.getChildAtIndex(i)
        except Exception:
            continue
        if c:
            walk(c, depth + 1, here, show, cap)

def find(o, pred, depth=0):
    if depth > 14:
        return None
    try:
        if pred(o):
            return o
        n = min(o.childCount, 60)
    except Exception:
        return None
    for i in range(n):
        try:
            c = o.getChildAtIndex(i)
        except Exception:
            continue
        if c:
            r = find(c, pred, depth + 1)
            if r:
                return r

def click(o, double=False):
    e = o.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    x, y = e.x + min(e.width // 2, 30), e.y + e.height // 2
    subprocess.run(['xdotool', 'mousemove', str(x), str(y), 'click', '--repeat', '2' if double else '1', '1'])
    time.sleep(0.8)

def key(*keys):
    subprocess.run(['xdotool', 'key'] + list(keys))
    time.sleep(0.8)

def named(role, name):
    return lambda o: o.getRole() == role and (o.name or '').split('\t')[0] == name

def menu(top, item):
    a = app()
    click(find(a, named(pyatspi.ROLE_MENU_ITEM, top)))
    click(find(a, named(pyatspi.ROLE_MENU_ITEM, item)))
    time.sleep(1)

def dialogs():
    a = app()
    out = []
    for i in range(a.childCount):
        w = a.getChildAtIndex(i)
        if w and w.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW) and w.getState().contains(pyatspi.STATE_ACTIVE):
            out.append(w)
    return out

def check_dialog(top, item):
    menu(top, item)
    shown = [w for w in dialogs() if w.getRole() == pyatspi.ROLE_DIALOG or 'Auralis Skin Design Tool' not in (w.name or '')]
    print(f"== {top} > {item}: {[w.name for w in shown]}")
    for w in shown:
        walk(w, 1)
    key('Escape')

for i in range(80):
    if app():
        break
    time.sleep(0.5)
time.sleep(2)
a = app()
print("== main window")
walk(a, 0, show=False)
tree = find(a, lambda o: o.getRole() in (pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE))
print("tree:", tree.name)
click(find(tree, named(pyatspi.ROLE_TABLE_CELL, 'Full')))
print("== body editor")
editor = find(a, lambda o: o.getRole() == pyatspi.ROLE_CANVAS)
walk(editor, 1, cap=8)
print("children:", editor.childCount)
click(editor.getChildAtIndex(0))
print("selected:", editor.description)
key('Right')
print("after Right:", editor.description)
check_dialog('Edit', 'Control info...')
check_dialog('Edit', 'Add skin mode...')
check_dialog('View', 'Mode view properties...')
check_dialog('Edit', 'Select control...')
check_dialog('File', 'New project...')
check_dialog('Help', 'About Auralis Skin Design Tool...')
# A control with a properties dialog of each kind: select it in the editor by its accessible child.
for cid in ('volume', 'position', 'status_panel'):
    for i in range(editor.childCount):
        c = editor.getChildAtIndex(i)
        if c and c.name == cid:
            click(c)
            check_dialog('Edit', 'Control properties...')
            break
click(find(tree, named(pyatspi.ROLE_TABLE_CELL, 'Properties')))
print("== skin properties page")
page = find(a, lambda o: o.getRole() == pyatspi.ROLE_TEXT)
walk(page.parent.parent, 1)
print("== unnamed:")
for p in problems:
    print("  ", p)
sys.exit(1 if problems else 0)
