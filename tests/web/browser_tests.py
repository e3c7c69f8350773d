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
import functools
import gzip
import http.server
import io
import json
import pathlib
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from PIL import Image
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.actions.action_builder import ActionBuilder

DIST, BIN, SOURCE = (pathlib.Path(arg).resolve() for arg in sys.argv[1:4])
# The sample panel as the native build lays it out beside its bench.
PANEL = BIN.parent / 'panels' / 'sample' / 'panel.cfg'
AUTOPILOT = 'NQT-KESTOR-TRIAD-2K2-v3s'
SETTINGS_BLOCK = 'KestorTRIADSharedMemoryObject'
SERVO_EVENTS = {0x100E2, 0x100E3, 0x100E4}
ON_EVENT = 0x10100


def start_browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = '/usr/bin/chromium'
    for flag in ('--headless', '--no-sandbox', '--disable-gpu', '--no-first-run',
                 '--disable-background-networking', '--disable-component-update', '--disable-sync',
                 f'--user-data-dir={profile}', '--window-size=1400,1500'):
        options.add_argument(flag)
    return webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def start_server(folder):
    handler = functools.partial(QuietHandler, directory=str(folder))
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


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
        cls.driver = start_browser(cls.profile)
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
        error = self.driver.execute_async_script(
            'const done = arguments[arguments.length - 1];'
            'const wait = () => window.panelPage ? panelPage.ready.then(() => done(null), (e) => done(String(e)))'
            '  : setTimeout(wait, 20); wait();')
        self.assertIsNone(error)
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

    def replay(self, clicks=()):
        """A bench script that brings a fresh native panel to the page's
        state: the settings block before the panel opens (the autopilot reads
        it at install), the panel's variables, the clicks on gauges whose
        state lives in the gauge (panel units, window 0), an update."""
        state = self.state()
        lines = [f'block {SETTINGS_BLOCK} 5 set ' + ' '.join(str(v) for v in state['block']), f'panel {PANEL}']
        lines += [f'set {token} {value!r}' for token, value in state['simulator'].items()]
        lines += [f'click {x!r} {y!r}' for x, y in clicks]
        lines.append('update')
        return lines

    def assert_same_window(self, number, clicks=()):
        shown = self.canvas_window(number)
        expected = native_window(self.replay(clicks), number)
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
        with tempfile.TemporaryDirectory() as folder:
            run = subprocess.run([str(BIN / 'gauge-bench'), 'fly', str(SOURCE / 'flight/scenarios/upset-recovery.toml'),
                                  '--csv', str(pathlib.Path(folder) / 'flight.csv')],
                                 capture_output=True, text=True, timeout=300, check=True)
        fly, native = (json.loads(line) for line in run.stdout.splitlines())
        # The same doubles, so the same digits printed.
        self.assertEqual(json.dumps(response['trim'], sort_keys=True), json.dumps(fly['fly']['trim'], sort_keys=True))
        self.assertEqual(json.dumps(response['response'], sort_keys=True),
                         json.dumps(native['response'], sort_keys=True))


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
