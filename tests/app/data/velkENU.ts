<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>strings</name>
    <message>
        <source>114</source>
        <translation>Restart (English translation)</translation>
    </message>
</context>
</TS>
