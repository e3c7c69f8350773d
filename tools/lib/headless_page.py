"""The page in Debian's headless Chromium, as the tools and the browser
tests open it: a browser of its own profile, a quiet local server for a
page folder, and the wait for the page's first frame."""
import functools
import http.server
import threading

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

# Nothing fetched from outside, no first-run pages: every run starts alike.
FLAGS = ('--headless', '--no-sandbox', '--disable-gpu', '--no-first-run',
         '--disable-background-networking', '--disable-component-update', '--disable-sync')


def start_browser(profile, width, height, *flags):
    options = webdriver.ChromeOptions()
    options.binary_location = '/usr/bin/chromium'
    for flag in FLAGS + flags + (f'--user-data-dir={profile}', f'--window-size={width},{height}'):
        options.add_argument(flag)
    return webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def start_server(folder):
    """The folder served on a free port of 127.0.0.1, until shut down."""
    handler = functools.partial(QuietHandler, directory=str(folder))
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def wait_until_drawn(driver):
    """None once the page has drawn its first frame; else why it did not start."""
    return driver.execute_async_script(
        'const done = arguments[arguments.length - 1];'
        'const wait = () => window.panelPage ? panelPage.ready.then(() => done(null), (e) => done(String(e)))'
        '  : setTimeout(wait, 20); wait();')
