# Prints a bench script whose frames turn the aircraft through a full
# circle, station 3 lying 60 arc-minutes south and 60 west (bearing 225):
# the arrow turns once round the dial, always towards the station.
# frame delay: 60 ms
BEGIN {
    print "load dravelo"
    print "install"
    print "set 71 111130.5555555556"
    print "set 72 781874935307.3778"
    print "click 60 273"
    print "click 60 273"
    for (frame = 0; frame < 72; ++frame) {
        printf "set 86 %d\nupdate\nrender frame-%03d.png\n", frame * 5, frame
    }
}
