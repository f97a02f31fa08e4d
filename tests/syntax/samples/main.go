// Package main runs the ring tools.
package main

import (
	"fmt"
	"os"
)

/* usage is printed when
   no "argument" is given. */
const usage = `usage: ring [-n size]
	// not a comment: raw string
`

func main() {
	if len(os.Args) < 2 {
		fmt.Fprintf(os.Stderr, "%s\n", usage)
		os.Exit(2)
	}
	var r rune = '\u00e9'
	size := 0x1000
	fmt.Println(r, size, nil, 3.5e2)
}
