"""Helpers for stating a gauge's expected records as tables."""

from host_layouts import (CLICK, CLICK_REPEAT, MOUSE_ACTION, MOUSE_CLOSE, MOUSE_END,
                          MOUSE_OPEN, F32, Routine, Var)

__all__ = ["CLICK", "CLICK_REPEAT", "F32", "Routine", "Var", "element", "open_area",
           "action", "close_area", "end_of_list", "FRAME_ROUTINES"]

# The header's seven routines, in field order; both gauges use the shared frame.
FRAME_ROUTINES = ("GaugeQuery", "GaugeInstall", "GaugeInitialize", "GaugeUpdate",
                  "GaugeGenerate", "GaugeDraw", "GaugeKill")


def element(kind, next=(), failures=(), **fields):
    """An element record: every field not given is zero, null or token 0."""
    return dict(kind=kind, next=list(next), failures=list(failures), **fields)


def _rect(kind, box, cursor, help_id, flags, event, routine):
    return dict(kind=kind, box=tuple(box), cursor=cursor, helpId=help_id,
                mouseFlags=flags, eventId=event, routine=routine)


def open_area(box, help_id=0):
    return _rect(MOUSE_OPEN, box, -1, help_id, 0, 0, None)


def action(box, cursor, flags, event=0, routine=None):
    return _rect(MOUSE_ACTION, box, cursor, 0, flags, event,
                 Routine(routine) if routine else None)


def close_area():
    return _rect(MOUSE_CLOSE, (0, 0, 0, 0), -1, 0, 0, 0, None)


def end_of_list():
    return _rect(MOUSE_END, (0, 0, 0, 0), -1, 0, 0, 0, None)
