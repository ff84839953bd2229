# Fails on purpose: brimlow must exit with the failure when the run ends with the script.
error "this script fails on purpose"
