#!/usr/bin/python3
"""The page of dist/web/ in a real headless Chromium: it loads from disk and
from a static server on 127.0.0.1, each window of the sample panel on its
canvas is the native renderer's picture of the same panel state, clicks
reach what the native bench's panel says they reach, engaging in flight
starts the servo's events, and an upset is recovered with the figures the
native `gauge-bench fly` prints. Prints what it measured (first frame,
milliseconds a panel frame, simulated seconds a real second, download size)
and keeps a screenshot in dist/web/.

usage: browser_tests.py DIST_WEB NATIVE_BIN SOURCE_DIR
"""
import gzip
import io
import json
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from PIL import Image
from selenium.webdriver.common.actions import interaction
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.pointer_input import PointerInput
from selenium.webdriver.common.keys import Keys

sys.dont_write_bytecode = True  # nothing cached beside the tools
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / 'tools' / 'lib'))
from headless_page import start_browser, start_server, wait_until_drawn  # noqa: E402

DIST, BIN, SOURCE = (pathlib.Path(arg).resolve() for arg in sys.argv[1:4])
# The sample panel as the native build lays it out beside its bench.
PANEL = BIN.parent / 'panels' / 'sample' / 'panel.cfg'
AUTOPILOT = 'NQT-KESTOR-TRIAD-2K2-v3s'
SETTINGS_BLOCK = 'KestorTRIADSharedMemoryObject'
SERVO_EVENTS = {0x100E2, 0x100E3, 0x100E4}
ON_EVENT = 0x10100


def bench(script):
    """The native bench's JSON lines for a script."""
    run = subprocess.run([str(BIN / 'gauge-bench')], input=script, capture_output=True, text=True, timeout=120)
    return [json.loads(line) for line in run.stdout.splitlines() if line.strip()]


def native_window(lines, window):
    """The window the native renderer draws after the script, as RGBA."""
    with tempfile.TemporaryDirectory() as folder:
        path = pathlib.Path(folder) / 'window.png'
        bench('\n'.join(lines + [f'render {path} --window {window}']) + '\n')
        with Image.open(path) as image:
            return image.convert('RGBA')


def native_layout():
    """The bench's panel line: each window's pixels, scale and gauges' boxes."""
    return bench(f'panel {PANEL}\n')[-1]['panel']


def window_pixel(layout, window, gauge, face_x, face_y):
    """The window pixel that shows a face pixel of a gauge."""
    entry = next(g for g in layout['windows'][window]['gauges'] if g['gauge'] == gauge)
    x, y, width, height = entry['pixels']
    return (int(x + (face_x + 0.5) * width / entry['face'][0]),
            int(y + (face_y + 0.5) * height / entry['face'][1]))


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.profile = tempfile.mkdtemp(prefix='panel-page-browser-')
        cls.server = start_server(DIST)
        cls.driver = start_browser(cls.profile, 1400, 1500)
        cls.driver.set_script_timeout(180)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.shutdown()
        cls.server.server_close()
        shutil.rmtree(cls.profile, ignore_errors=True)

    def open(self, url):
        """Opens the page and waits until it has drawn its first frame."""
        self.driver.get(url)
        self.assertIsNone(wait_until_drawn(self.driver))
        self.assertIsNone(self.js('return panelPage.error()'))

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def from_disk(self, query=''):
        return (DIST / 'index.html').as_uri() + query

    def from_server(self, query=''):
        return f'http://127.0.0.1:{self.server.server_address[1]}/index.html{query}'

    def canvas_window(self, number):
        """The window's canvas as the page shows it, as RGBA."""
        data = self.js('const c = document.getElementById("panel-window-" + arguments[0]);'
                       'return [c.width, c.height, Array.from(c.getContext("2d")'
                       '.getImageData(0, 0, c.width, c.height).data)];', number)
        return Image.frombytes('RGBA', (data[0], data[1]), bytes(data[2]))

    def canvas_origin(self, number):
        left, top = self.js('const b = document.getElementById("panel-window-" + arguments[0])'
                            '.getBoundingClientRect(); return [b.left, b.top];', number)
        self.assertEqual((left, top), (int(left), int(top)), 'the canvases sit on whole pixels')
        return int(left), int(top)

    def click_window(self, number, x, y):
        """A real mouse click at the window pixel (x, y) of its canvas."""
        left, top = self.canvas_origin(number)
        actions = ActionBuilder(self.driver)
        actions.pointer_action.move_to_location(left + x, top + y).click()
        actions.perform()
        return self.js('return panelPage.lastClick()')

    def state(self):
        return self.js('return panelPage.inspect()')

    def replay(self, clicks=(), panel=PANEL):
        """A bench script that brings a fresh native panel to the page's
        state: the settings block before the panel opens (the autopilot reads
        it at install), the panel's variables, the clicks on gauges whose
        state lives in the gauge (panel units, window 0), an update."""
        state = self.state()
        lines = [f'block {SETTINGS_BLOCK} 5 set ' + ' '.join(str(v) for v in state['block']), f'panel {panel}']
        lines += [f'set {token} {value!r}' for token, value in state['simulator'].items()]
        lines += [f'click {x!r} {y!r}' for x, y in clicks]
        lines.append('update')
        return lines

    def assert_same_window(self, number, clicks=(), panel=PANEL):
        shown = self.canvas_window(number)
        expected = native_window(self.replay(clicks, panel), number)
        self.assertEqual(shown.size, expected.size, f'window {number}')
        differing = sum(1 for a, b in zip(shown.getdata(), expected.getdata()) if a != b)
        self.assertEqual(differing, 0, f'window {number}: {differing} pixels differ from the native render')


class Loading(PageTest):
    def test_loads_from_disk_and_from_a_static_server(self):
        layout = native_layout()
        for url in (self.from_disk('?speed=0'), self.from_server('?speed=0')):
            with self.subTest(url=url):
                self.open(url)
                windows = self.js('return panelPage.windows()')
                self.assertEqual([(w['window'], w['pixels'], w['scale'], w['shown']) for w in windows],
                                 [(w['window'], w['pixels'], w['scale'], w['visible']) for w in layout['windows']])
                warnings = self.js('return panelPage.warnings()')
                self.assertEqual(len(warnings), 1)
                self.assertIn('SampleClock', warnings[0])
                self.assertGreaterEqual(self.js('return panelPage.metrics()["panel frames"]'), 1)


class Windows(PageTest):
    def test_each_window_is_the_native_render_of_the_same_state(self):
        self.open(self.from_disk('?speed=0'))
        self.assert_same_window(0)
        # The pop-up, once ticked open, after the flight has moved on.
        self.js('document.getElementById("show-window-1").click()')
        self.js('panelPage.step(0.5)')
        for number in (0, 1):
            with self.subTest(window=number):
                self.assert_same_window(number)

    def test_clicks_reach_what_the_native_panel_says(self):
        self.open(self.from_disk('?speed=0'))
        layout = native_layout()
        scale = layout['windows'][0]['scale']
        fresh = self.replay()[:-1]
        cases = [  # gauge, face pixel, what is there
            (0, 60, 270, 'station window, right half: next station'),
            (0, 20, 270, 'station window, left half: previous station'),
            (1, 286, 43, 'RUD knob, right half'),
            (1, 252, 425, 'RUD sensitivity +'),
            (1, 177, 385, 'caging knob, right half'),
            (1, 590, 367, 'switch ON'),
            (1, 100, 100, 'no area on the autopilot'),
            (2, 100, 100, 'the placeholder'),
        ]
        bearing_clicks = []
        for gauge, face_x, face_y, what in cases:
            with self.subTest(what=what):
                if gauge == 2:
                    x, y = 860, 220
                else:
                    x, y = window_pixel(layout, 0, gauge, face_x, face_y)
                units = ((x + 0.5) / scale[0], (y + 0.5) / scale[1])
                page = self.click_window(0, x, y)
                native = bench('\n'.join(fresh + [f'click {units[0]!r} {units[1]!r}']) + '\n')[-1]['click']
                self.assertEqual((page['x'], page['y']), units, 'the click reaches the point under the mouse')
                self.assertEqual(page['gauge'], native['gauge'])
                self.assertEqual(page['gauge'], gauge)
                for field in ('face', 'placeholder', 'hit', 'entry', 'cursor', 'routine', 'result', 'event'):
                    self.assertEqual(page.get(field), native.get(field), field)
                if gauge == 0:
                    bearing_clicks.append(units)
        # One panel update later the window is what the native panel draws of the same state.
        self.js('panelPage.step(1 / 18)')
        self.assert_same_window(0, bearing_clicks)

    def test_the_page_and_the_bench_print_the_same_click_report(self):
        """The page's report of a click is the native bench's panel click
        line for the same click, byte for byte: on an action area, on a face
        away from its areas, on the placeholder, and between gauges."""
        self.open(self.from_disk('?speed=0'))
        layout = native_layout()
        scale = layout['windows'][0]['scale']
        fresh = self.replay()[:-1]
        points = [window_pixel(layout, 0, 0, 60, 270), window_pixel(layout, 0, 1, 252, 425),
                  window_pixel(layout, 0, 1, 100, 100), (860, 220), (3, 3)]
        units = [((x + 0.5) / scale[0], (y + 0.5) / scale[1]) for x, y in points]
        # The page is paused: its clicks follow one another as the script's do.
        shown = [self.click_window(0, x, y)['text'] for x, y in points]
        script = '\n'.join(fresh + [f'click {x!r} {y!r}' for x, y in units]) + '\n'
        run = subprocess.run([str(BIN / 'gauge-bench')], input=script, capture_output=True, text=True, timeout=120)
        printed = run.stdout.splitlines()[-len(points):]
        for point, page, native in zip(points, shown, printed):
            with self.subTest(point=point):
                self.assertEqual(page, native)


class Controls(PageTest):
    def set_control(self, element_id, value):
        self.js('const e = document.getElementById(arguments[0]); e.value = arguments[1];'
                'e.dispatchEvent(new Event("input"));', element_id, str(value))

    def flight_variables(self):
        return self.state()['flight']

    def test_the_cursor_is_the_one_the_mouse_area_names(self):
        self.open(self.from_disk('?speed=0'))
        layout = native_layout()
        cases = [(590, 367, 'e-resize'),   # ON: forward
                 (647, 367, 'w-resize'),   # OFF: backward
                 (680, 260, 'pointer'),    # the instruction plate: press
                 (100, 100, 'default')]    # no area
        left, top = self.canvas_origin(0)
        for face_x, face_y, cursor in cases:
            with self.subTest(x=face_x, y=face_y):
                x, y = window_pixel(layout, 0, 1, face_x, face_y)
                actions = ActionBuilder(self.driver)
                actions.pointer_action.move_to_location(left + x, top + y)
                actions.perform()
                self.assertEqual(self.js('return document.getElementById("panel-window-0").style.cursor'), cursor)

    def test_suction_engine_gusts_and_turbulence_reach_the_flight(self):
        self.open(self.from_disk('?speed=0'))
        self.set_control('vacuum', 2.5)
        self.set_control('engine', 1800)
        self.js('panelPage.step(0.5)')
        variables = self.flight_variables()
        self.assertEqual((variables['353'], variables['148']), (2.5, 1800))
        self.js('panelPage.step(2)')
        self.assertLess(abs(self.flight_variables()['80']), 0.01, 'trimmed flight stays wings level')
        for control, value, button in (('gust-north', 30, 'gust'), ('turbulence', 5, None)):
            with self.subTest(control=control):
                self.open(self.from_disk('?speed=0'))
                self.js('panelPage.step(2.5)')
                self.set_control('gust-north', 0)
                self.set_control(control, value)
                if button:
                    self.js('document.getElementById(arguments[0]).click()', button)
                self.js('panelPage.step(3)')
                moved = self.flight_variables()
                self.assertGreater(abs(moved['80']) + abs(moved['84'] - 90), 0.2, 'the air moved the aircraft')


class Flight(PageTest):
    def test_engaging_in_flight_starts_the_servo_and_the_flight_keeps_real_time(self):
        self.open(self.from_server())
        layout = native_layout()
        time.sleep(1.5)
        before = self.js('return panelPage.time()')
        self.assertFalse([e for e in self.js('return panelPage.events()') if e[1] in SERVO_EVENTS])
        page = self.click_window(0, *window_pixel(layout, 0, 1, 590, 367))
        self.assertEqual(page['entry'], 24)
        engaged_at = time.monotonic()
        while self.js('return panelPage.time()') < before + 2.0 and time.monotonic() < engaged_at + 20:
            time.sleep(0.1)
        after = self.js('return panelPage.time()')
        # Simulated time keeps up with the wall clock (a stalled flight fails
        # here); a quarter of real time allows for a busy machine.
        self.assertGreater((after - before) / (time.monotonic() - engaged_at), 0.25, 'the flight fell behind real time')
        events = self.js('return panelPage.events()')
        on = [e for e in events if e[1] == ON_EVENT]
        self.assertEqual(len(on), 1)
        servo = [e for e in events if e[1] in SERVO_EVENTS]
        self.assertGreaterEqual(len(servo), 3 * 10)
        ticks = int((servo[-1][0] - on[0][0]) / 0.055)
        self.assertGreaterEqual(len(servo), 3 * ticks, 'a tick every 55 ms on three channels')
        self.assertTrue(all(e[0] >= on[0][0] for e in servo))
        # The upset and a crosswind gust keep the faces moving: the frames
        # measured from here on are composed again.
        self.js('document.getElementById("upset").click(); document.getElementById("gust").click()')
        time.sleep(4.0)
        metrics = self.js('return panelPage.metrics()')
        report('real-time flight', metrics)
        self.assertGreaterEqual(metrics['simulated s a real s'], 0.25, 'the flight fell behind real time')
        self.driver.save_screenshot(str(DIST / 'screenshot.png'))

    def test_an_upset_is_recovered_as_the_native_fly_says(self):
        self.open(self.from_disk('?scenario=upset-recovery&speed=max'))
        response = self.driver.execute_async_script(
            'const done = arguments[arguments.length - 1];'
            'const wait = () => panelPage.response() ? done(panelPage.response())'
            '  : panelPage.error() ? done(panelPage.error()) : setTimeout(wait, 50); wait();')
        report('flight as fast as it goes', self.js('return panelPage.metrics()'))
        # The run stops at the scenario's end, and the page names it.
        self.assertAlmostEqual(self.js('return panelPage.time()'), 60, places=6)
        self.assertTrue(self.js('return panelPage.finished()'))
        self.assertIn('upset-recovery', self.driver.find_element('id', 'flight-name').text)
        with tempfile.TemporaryDirectory() as folder:
            run = subprocess.run([str(BIN / 'gauge-bench'), 'fly', str(SOURCE / 'flight/scenarios/upset-recovery.toml'),
                                  '--csv', str(pathlib.Path(folder) / 'flight.csv')],
                                 capture_output=True, text=True, timeout=300, check=True)
        fly, native = (json.loads(line) for line in run.stdout.splitlines())
        # The same doubles, so the same digits printed.
        self.assertEqual(json.dumps(response['trim'], sort_keys=True), json.dumps(fly['fly']['trim'], sort_keys=True))
        self.assertEqual(json.dumps(response['response'], sort_keys=True),
                         json.dumps(native['response'], sort_keys=True))


def make_bitmap(path, width, height):
    """A background bitmap with something to see in every part of it."""
    image = Image.new('RGB', (width, height))
    image.putdata([((x * 255) // width, (y * 255) // height, 90 + (x + y) % 60)
                   for y in range(height) for x in range(width)])
    image.save(path, format='BMP')


# Three panel folders as designers write them, of different shapes: window
# units from size_mm, from the bitmap's pixels, and two windows (one with no
# bitmap) with a gauge the page does not carry. Each holds a gauge file,
# which is never run.
USER_PANELS = {
    'sized': ('\r\n', 520, 300, """// A window measured in size_mm units, lines as the later simulator writes them
[Window Titles]
Window00=Cockpit

[WINDOW00]
file=cockpit.bmp
size_mm=650,375
gauge00=dravelo!dravelo,  20, 40, 200   // the bearing pointer
gauge01=NQT-KESTOR-TRIAD-2K2-v3s!NQT-KESTOR-TRIAD-2K2-v3s, 250,60, 380,220
"""),
    'unsized': ('\n', 600, 340, """[Window Titles]
window00=Main

[Window00]
file=main.bmp
gauge00=dravelo, 10, 10
gauge01=NQT-KESTOR-TRIAD-2K2-v3s, 200, 20, 390
"""),
    'two-windows': ('\n', 400, 300, """[Window Titles]
window00=Left
window01=Right

[Window00]
file=left.bmp
size_mm=500,375
gauge00=dravelo, 10, 30, 230
gauge01=Altimeter!altimeter, 260, 40, 200, 200

[Window01]
size_mm=300,170
visible=1
gauge00=NQT-KESTOR-TRIAD-2K2-v3s, 0, 0, 300
"""),
}


def make_user_panel(root, name):
    """The folder's files: panel.cfg, its bitmap and a gauge file."""
    ending, width, height, text = USER_PANELS[name]
    folder = pathlib.Path(root) / name
    folder.mkdir()
    (folder / 'panel.cfg').write_bytes(text.replace('\n', ending).encode())
    bitmap = next(line.split('=')[1] for line in text.splitlines() if line.startswith('file='))
    make_bitmap(folder / bitmap, width, height)
    (folder / 'dravelo.gau').write_bytes(b'MZ not a gauge to run')
    return folder


class UserPanelTest(PageTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.folders = tempfile.mkdtemp(prefix='panel-page-folders-')
        cls.downloads = tempfile.mkdtemp(prefix='panel-page-downloads-')
        cls.driver.execute_cdp_cmd('Browser.setDownloadBehavior',
                                   {'behavior': 'allow', 'downloadPath': cls.downloads})

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folders, ignore_errors=True)
        shutil.rmtree(cls.downloads, ignore_errors=True)
        super().tearDownClass()

    def open_folder(self, name):
        """The folder's files given to the page's file input, as a user picks them."""
        folder = pathlib.Path(self.folders) / name
        if not folder.exists():
            make_user_panel(self.folders, name)
        self.open(self.from_disk('?speed=0'))
        files = self.driver.find_element('id', 'panel-files')
        files.send_keys('\n'.join(str(path) for path in sorted(folder.iterdir())))
        self.wait_for('panelPage.windows().length && document.getElementById("panel-name").textContent'
                      '.startsWith("your panel")')
        return folder

    def canvas_window(self, number):
        """The window's picture as the page puts it on its canvas: a canvas
        keeps its pixels premultiplied, so a translucent pixel of a window
        without a bitmap (a face's edge) reads back from it rounded."""
        width, height, data = self.js('return panelPage.picture(arguments[0])', number)
        return Image.frombytes('RGBA', (width, height), bytes(data))

    def wait_for(self, condition, seconds=30):
        end = time.monotonic() + seconds
        while not self.js(f'return !!({condition})'):
            self.assertLess(time.monotonic(), end, f'waited for {condition}')
            time.sleep(0.05)

    def canvas_point(self, number, x, y, canvas_id=None):
        """Where on the screen the canvas's pixel (x, y) is, middle of it."""
        box = self.js('const b = document.getElementById("panel-window-" + arguments[0]).getBoundingClientRect();'
                      'const c = document.getElementById("panel-window-" + arguments[0]);'
                      'return [b.left, b.top, b.width / c.width, b.height / c.height];', number)
        return box[0] + (x + 0.5) * box[2], box[1] + (y + 0.5) * box[3]

    def drag(self, start, end):
        actions = ActionBuilder(self.driver)
        actions.pointer_action.move_to_location(*map(int, start)).pointer_down()
        actions.pointer_action.move_to_location(int((start[0] + end[0]) / 2), int((start[1] + end[1]) / 2))
        actions.pointer_action.move_to_location(*map(int, end)).pointer_up()
        actions.perform()


class OpeningYourPanel(UserPanelTest):
    def test_each_folder_is_laid_out_and_drawn_as_the_native_bench_does(self):
        for name in USER_PANELS:
            with self.subTest(panel=name):
                folder = self.open_folder(name)
                native = bench(f'panel {folder / "panel.cfg"}\n')
                layout = native[-1]['panel']
                windows = self.js('return panelPage.windows()')
                self.assertEqual([(w['window'], w['pixels'], w['scale']) for w in windows],
                                 [(w['window'], w['pixels'], w['scale']) for w in layout['windows']])
                boxes = [tuple(g['box']) for g in self.js('return panelPage.gauges()')]
                self.assertEqual(boxes, [tuple(g['units']) for w in layout['windows'] for g in w['gauges']])
                for window in windows:
                    self.assert_same_window(window['window'], panel=folder / 'panel.cfg')
                # Every warning the bench prints, word for word, on the page.
                # (the folders differ: the line, the key and what is wrong).
                printed = [line['warning'] for line in native if 'warning' in line]
                shown = self.js('return Array.from(document.querySelectorAll("#panel-warnings li"))'
                                '.map((li) => li.textContent)')
                gist = lambda line: (line.split(': ')[0].rsplit(':', 1)[1], line.split(': ')[1], line.split('; ')[-1])
                self.assertEqual([gist(line) for line in shown], [gist(line) for line in printed])
                if name == 'two-windows':
                    self.assertTrue(any('Altimeter' in line for line in shown))
                    self.assertTrue(self.js('return document.getElementById("panel-warnings").offsetHeight > 0'))

    def test_the_last_panel_opened_comes_back_on_reload(self):
        self.open_folder('unsized')
        gauges = self.js('return panelPage.gauges()')
        self.open(self.from_disk('?speed=0'))
        self.assertEqual(self.js('return panelPage.gauges()'), gauges)
        self.driver.find_element('id', 'sample-panel').click()
        self.open(self.from_disk('?speed=0'))
        self.assertEqual(len(self.js('return panelPage.windows()')), 2, 'the sample panel again')

    def test_a_folder_without_a_panel_cfg_is_refused_in_a_line(self):
        self.open(self.from_disk('?speed=0'))
        shown = self.js('return panelPage.gauges()')
        lone = pathlib.Path(self.folders) / 'lone.bmp'
        make_bitmap(lone, 4, 4)
        self.driver.find_element('id', 'panel-files').send_keys(str(lone))
        self.wait_for('panelPage.notices().length')
        self.assertIn('No panel.cfg', self.js('return panelPage.notices()[0]'))
        self.assertEqual(self.js('return panelPage.gauges()'), shown, 'the panel shown stays')


class DroppingYourPanel(UserPanelTest):
    def drop(self, url, paths):
        """The page opened, then the paths dragged onto its panel and let go,
        as the browser hands a drag from the desktop to the page."""
        self.open(url)
        self.js('document.getElementById("sample-panel").click()')  # not the panel kept from before
        x, y = self.canvas_point(0, 100, 100)
        data = {'items': [], 'files': [str(path) for path in paths], 'dragOperationsMask': 1}
        for kind in ('dragEnter', 'dragOver', 'drop'):
            self.driver.execute_cdp_cmd('Input.dispatchDragEvent', {'type': kind, 'x': x, 'y': y, 'data': data})

    def folder(self, name):
        folder = pathlib.Path(self.folders) / name
        if not folder.exists():
            make_user_panel(self.folders, name)
        return folder

    def test_a_dropped_folder_or_its_files_open_as_the_native_bench_lays_them_out(self):
        folder = self.folder('two-windows')
        native = bench(f'panel {folder / "panel.cfg"}\n')[-1]['panel']
        cases = [('the folder, from a server', self.from_server('?speed=0'), [folder]),
                 ('its files, from disk', self.from_disk('?speed=0'), sorted(folder.iterdir()))]
        for what, url, paths in cases:
            with self.subTest(what=what):
                self.drop(url, paths)
                self.wait_for('document.getElementById("panel-name").textContent.startsWith("your panel")')
                windows = self.js('return panelPage.windows()')
                self.assertEqual([(w['window'], w['pixels'], w['scale']) for w in windows],
                                 [(w['window'], w['pixels'], w['scale']) for w in native['windows']])
                self.assert_same_window(0, panel=folder / 'panel.cfg')

    def test_a_folder_the_browser_will_not_read_is_refused_in_a_line(self):
        # A page opened from disk gets no folder's contents from a drop.
        self.drop(self.from_disk('?speed=0'), [self.folder('unsized')])
        self.wait_for('panelPage.notices().length')
        self.assertEqual(len(self.js('return panelPage.notices()')), 1)
        self.assertIn('Open a panel folder', self.js('return panelPage.notices()[0]'))
        self.assertTrue(self.js('return document.getElementById("panel-name").textContent.startsWith("the sample")'))
        self.assertIsNone(self.js('return panelPage.error()'))


class EditingYourPanel(UserPanelTest):
    def test_drag_size_and_nudge_then_the_downloaded_file_lays_out_there(self):
        folder = self.open_folder('sized')
        original = (folder / 'panel.cfg').read_bytes()
        self.js('document.getElementById("edit-layout").click()')
        bearing = self.js('return panelPage.gauges()[0]')
        scale = self.js('return panelPage.windows()[0].scale')
        x, y, width, height = bearing['box']
        centre = self.canvas_point(0, (x + width / 2) * scale[0], (y + height / 2) * scale[1])
        self.drag(centre, (centre[0] + 40, centre[1] + 24))
        moved = self.js('return panelPage.gauges()[0].box')
        self.assertAlmostEqual(moved[0], x + 40 / scale[0], delta=1)
        self.assertAlmostEqual(moved[1], y + 24 / scale[1], delta=1)
        corner = self.canvas_point(0, (moved[0] + moved[2]) * scale[0] - 2, (moved[1] + moved[3]) * scale[1] - 2)
        self.drag(corner, (corner[0] + 32, corner[1] + 5))
        sized = self.js('return panelPage.gauges()[0].box')
        self.assertAlmostEqual(sized[2], width + 32 / scale[0], delta=1)
        self.assertAlmostEqual(sized[3] / sized[2], height / width, places=6, msg='width only keeps the proportions')
        body = self.driver.find_element('tag name', 'body')
        for key in (Keys.ARROW_RIGHT, Keys.ARROW_RIGHT, Keys.ARROW_DOWN):
            body.send_keys(key)
        nudged = self.js('return panelPage.gauges()[0].box')
        self.assertEqual((nudged[0], nudged[1]), (sized[0] + 2, sized[1] + 1))
        body.send_keys(Keys.CONTROL, 'z')
        self.assertEqual(self.js('return panelPage.gauges()[0].box')[1], sized[1])
        body.send_keys(Keys.CONTROL, 'y')
        self.assertEqual(self.js('return panelPage.gauges()[0].box'), nudged)
        self.driver.find_element('id', 'download').click()
        saved = pathlib.Path(self.downloads) / 'panel.cfg'
        end = time.monotonic() + 20
        while not saved.exists() and time.monotonic() < end:
            time.sleep(0.1)
        edited = saved.read_bytes()
        before, after = original.split(b'\r\n'), edited.split(b'\r\n')
        self.assertEqual(len(before), len(after))
        changed = [i for i, (a, b) in enumerate(zip(before, after)) if a != b]
        self.assertEqual(changed, [bearing['line'] - 1], 'only the edited line differs')
        self.assertEqual(after[changed[0]].split(b'//')[1], before[changed[0]].split(b'//')[1], 'its comment kept')
        self.assertTrue(after[changed[0]].startswith(b'gauge00=dravelo!dravelo,  '), 'its spacing kept')
        # The bench lays the saved file out with the gauge where the page showed it.
        shutil.copy(saved, folder / 'panel.cfg')
        layout = bench(f'panel {folder / "panel.cfg"}\n')[-1]['panel']
        self.assertEqual(layout['windows'][0]['gauges'][0]['units'], nudged)
        self.assert_same_window(0, panel=folder / 'panel.cfg')


class Cockpit(UserPanelTest):
    def test_a_touch_tap_turns_a_knob_at_once_while_paused(self):
        self.open(self.from_disk('?speed=0'))
        layout = native_layout()
        before = self.canvas_window(0)
        x, y = window_pixel(layout, 0, 1, 286, 43)  # the RUD knob, right half
        finger = PointerInput(interaction.POINTER_TOUCH, 'finger')
        actions = ActionBuilder(self.driver, mouse=finger)
        actions.pointer_action.move_to_location(*map(int, self.canvas_point(0, x, y))).pointer_down().pointer_up()
        actions.perform()
        click = self.js('return panelPage.lastClick()')
        self.assertEqual((click['gauge'], click['hit']), (1, True))
        self.assertNotEqual(self.canvas_window(0).tobytes(), before.tobytes(), 'the knob turned at once')
        scale = layout['windows'][0]['scale']
        self.assert_same_window(0, [((x + 0.5) / scale[0], (y + 0.5) / scale[1])])

    def test_the_engage_button_shows_at_once_while_paused(self):
        self.open(self.from_disk('?speed=0'))
        before = self.canvas_window(0)
        self.driver.find_element('id', 'engage').click()
        self.assertNotEqual(self.canvas_window(0).tobytes(), before.tobytes(), 'the switch moved at once')

    def test_shift_2_opens_the_pop_up_as_the_panel_art_says(self):
        self.open(self.from_disk('?speed=0'))
        self.assertFalse(self.js('return panelPage.windows()[1].shown'))
        self.driver.find_element('tag name', 'body').send_keys(Keys.SHIFT, '2')
        self.assertTrue(self.js('return panelPage.windows()[1].shown'))
        self.assert_same_window(1)

    def test_a_window_of_its_own_stays_live_and_takes_clicks(self):
        self.open(self.from_disk())
        layout = native_layout()
        main = self.driver.current_window_handle
        self.driver.find_element('id', 'own-window-0').click()
        self.assertEqual(len(self.driver.window_handles), 2)
        popped = next(handle for handle in self.driver.window_handles if handle != main)
        self.js('document.getElementById("engage").click(); document.getElementById("upset").click()')
        self.driver.switch_to.window(popped)
        first = PageTest.canvas_window(self, 0)  # the window's own canvas
        time.sleep(1.0)
        self.assertNotEqual(PageTest.canvas_window(self, 0).tobytes(), first.tobytes(), 'the window goes on moving')
        x, y = window_pixel(layout, 0, 1, 647, 367)  # the switch's OFF half
        actions = ActionBuilder(self.driver)
        actions.pointer_action.move_to_location(*map(int, self.canvas_point(0, x, y))).click()
        actions.perform()
        self.driver.switch_to.window(main)
        click = self.js('return panelPage.lastClick()')
        self.assertEqual((click['gauge'], click['hit']), (1, True))
        self.driver.switch_to.window(popped)
        self.driver.close()
        self.driver.switch_to.window(main)


class Faults(PageTest):
    def notices(self):
        return self.js('return panelPage.notices()')

    def test_query_numbers_are_checked_with_a_word_and_a_default(self):
        for speed in ('1e9', 'abc', '-1'):
            with self.subTest(speed=speed):
                self.open(self.from_disk(f'?speed={speed}'))
                self.assertEqual(self.js('return panelPage.speed()'), '1')
                self.assertTrue(any(f'speed={speed} ' in line for line in self.notices()), self.notices())
                start = self.js('return panelPage.time()')
                time.sleep(0.5)
                self.assertGreater(self.js('return panelPage.time()'), start, 'the flight goes on')

    def test_a_bad_scenario_leaves_the_panel_usable(self):
        for scenario in ('no-such-flight', '../scenarios/steps'):
            with self.subTest(scenario=scenario):
                self.open(self.from_disk(f'?scenario={scenario}&speed=0'))
                self.assertTrue(any('scenario=' in line for line in self.notices()))
                self.assertEqual(len(self.js('return panelPage.windows()')), 2)
                self.assertEqual(self.click_window(0, 860, 220)['gauge'], 2, 'the panel takes clicks')

    def test_values_beyond_the_model_are_refused_or_shown(self):
        self.open(self.from_disk('?speed=0'))
        self.js('document.getElementById("upset-pitch").value = "1e308"; document.getElementById("upset").click()')
        self.assertTrue(any('pitch 1e308' in line for line in self.notices()), self.notices())
        self.js('panelPage.step(0.5)')
        self.assertLess(abs(self.js('return panelPage.sample().pitch')), 5, 'the upset was not applied')
        self.assertFalse(self.driver.find_element('id', 'envelope').is_displayed())
        self.js('document.getElementById("upset-pitch").value = "85"; document.getElementById("upset").click()')
        self.js('panelPage.step(0.2)')
        envelope = self.driver.find_element('id', 'envelope')
        self.assertTrue(envelope.is_displayed())
        self.assertIn('pitch', envelope.text)

    def test_the_layout_holds_from_800_pixels(self):
        self.driver.set_window_size(800, 900)
        try:
            self.open(self.from_disk('?speed=0'))
            overflow = self.js('return [document.documentElement.scrollWidth, document.documentElement.clientWidth,'
                               'document.getElementById("panel-window-0").getBoundingClientRect().right,'
                               'document.getElementById("panel").getBoundingClientRect().right]')
            self.assertLessEqual(overflow[0], overflow[1], 'no sideways scrolling')
            self.assertLessEqual(overflow[2], overflow[3], 'the canvas stays in its box')
            # Clicks still reach the point under the pointer on the shrunk canvas.
            layout = native_layout()
            x, y = window_pixel(layout, 0, 1, 590, 367)
            point = self.js('const c = document.getElementById("panel-window-0"); const b = c.getBoundingClientRect();'
                            'return [b.left + (arguments[0] + 0.5) * b.width / c.width,'
                            '        b.top + (arguments[1] + 0.5) * b.height / c.height];', x, y)
            actions = ActionBuilder(self.driver)
            actions.pointer_action.move_to_location(int(point[0]), int(point[1])).click()
            actions.perform()
            self.assertEqual(self.js('return panelPage.lastClick()')['entry'], 24, 'the switch ON')
        finally:
            self.driver.set_window_size(1400, 1500)


def report(what, metrics):
    print(f'measured ({what}): ' + ', '.join(f'{name} {value:.3f}' if isinstance(value, float) else f'{name} {value}'
                                              for name, value in metrics.items()), flush=True)


def report_size():
    files = [path for path in DIST.iterdir() if path.suffix in ('.html', '.js', '.css')]
    raw = sum(path.stat().st_size for path in files)
    packed = sum(len(gzip.compress(path.read_bytes(), 9)) for path in files)
    print(f'measured (download): {raw / 1e6:.2f} MB, {packed / 1e6:.2f} MB gzip-compressed', flush=True)


if __name__ == '__main__':
    report_size()
    result = unittest.main(argv=sys.argv[:1] + sys.argv[4:], exit=False, verbosity=2).result
    failed = len({id(test) if not hasattr(test, 'test_case') else id(test.test_case)
                  for test, _ in result.failures + result.errors})
    print(f'{result.testsRun - failed} passed, {failed} failed')
    sys.exit(1 if failed else 0)
