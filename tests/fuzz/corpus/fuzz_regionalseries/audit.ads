[ZORVADS,v1.0]
{{AOAM|Disable}}{{AOPT|3}}
