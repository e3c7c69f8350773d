# Prints a bench script for a short flight with the autopilot: suction
# builds up, the pilot engages it, turns the held heading with the RUD knob,
# sets the three sensitivities, the bank and the pitch setting, and finally
# disengages, while the aircraft turns, banks and pitches. Its frames lie
# on a panel-grey backdrop: its turned drums uncover a little of what lies
# behind the face.
# frame delay: 120 ms
# backdrop: 303030
function click(x, y, times,   i) {
    for (i = 0; i < times; ++i) {
        printf "click %d %d\n", x, y
    }
}
BEGIN {
    pi = atan2(0, -1)
    print "load NQT-KESTOR-TRIAD-2K2-v3s"
    print "install"
    print "block KestorTRIADSharedMemoryObject 5 set 0 0 0 0 0"
    print "set 107 90"
    for (t = 0; t < 64; ++t) {
        printf "set 353 %.3f\n", (t < 10 ? t * 0.5 : 5 + 0.2 * sin(t / 3))
        printf "set 84 %.3f\n", 90 + 1.5 * t
        printf "set 80 %.3f\n", 20 * sin(2 * pi * t / 40)
        printf "set 78 %.3f\n", 6 * sin(2 * pi * t / 30)
        if (t == 12) click(589, 366, 1)                # ON
        if (t >= 15 && t < 35) click(300, 50, 3)       # RUD knob, right: held heading +1 a click
        if (t >= 20 && t < 28) click(250, 422, 2)      # rudder sensitivity up
        if (t >= 28 && t < 36) click(385, 422, 2)      # aileron sensitivity down
        if (t >= 36 && t < 44) click(712, 422, 3)      # elevator sensitivity up
        if (t >= 40 && t < 50) click(350, 40, 2)       # AIL knob: bank setting up
        if (t >= 44 && t < 54) click(640, 50, 1)       # ELE knob: pitch setting up
        if (t == 58) click(647, 366, 1)                # OFF
        printf "update\nrender frame-%03d.png\n", t
    }
}
