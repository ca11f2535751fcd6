#!/usr/bin/python3
# Reads an iCalendar file with the icalendar package, as a calendar program would, and prints
# it as JSON: {"calendar": {property: value}, "events": [{...}]}. Each event gives its UID,
# SUMMARY, DESCRIPTION (unescaped), DTSTART and DTEND (yyyy-mm-dd, with "date" when it is an
# all-day value), TRANSP and its alarms as [action, description, trigger in seconds].
# Fails (exit 1) when the file does not parse.
import datetime
import json
import sys

import icalendar

with open(sys.argv[1], "rb") as f:
    calendar = icalendar.Calendar.from_ical(f.read())


def date_of(prop):
    value = prop.dt
    kind = "datetime" if isinstance(value, datetime.datetime) else "date"
    return [value.isoformat(), kind]


events = []
for event in calendar.walk("VEVENT"):
    alarms = []
    for alarm in event.walk("VALARM"):
        trigger = alarm.get("TRIGGER")
        alarms.append([str(alarm.get("ACTION")), str(alarm.get("DESCRIPTION")),
                       int(trigger.dt.total_seconds())])
    events.append({
        "uid": str(event.get("UID")),
        "summary": str(event.get("SUMMARY")),
        "description": str(event.get("DESCRIPTION")) if event.get("DESCRIPTION") is not None else None,
        "start": date_of(event.get("DTSTART")),
        "end": date_of(event.get("DTEND")),
        "stamp": event.get("DTSTAMP").dt.isoformat(),
        "alarms": alarms,
    })
head = {key: str(calendar.get(key)) for key in ("VERSION", "PRODID")}
json.dump({"calendar": head, "events": events}, sys.stdout, ensure_ascii=False)
